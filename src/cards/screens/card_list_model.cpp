/*
 * Holds the listed card entries for a flat list view, plus an id-to-row hash rebuilt on each reset
 * so a card is found by id without a scan.
 */
#include "card_list_model.h"

namespace velloria {

int CardListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CardEntry &card = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return card.title;
    case IdRole:
        return card.id;
    case ModifiedRole:
        return card.modified;
    case FileRole:
        return card.file;
    default:
        return {};
    }
}

void CardListModel::setEntries(QList<CardEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_rows.clear();
    m_rows.reserve(m_entries.size());
    // With duplicate ids the later row wins, because insert replaces the earlier value.
    for (int row = 0; row < m_entries.size(); ++row)
        m_rows.insert(m_entries[row].id, row);
    endResetModel();
}

QModelIndex CardListModel::indexOf(const QString &id) const
{
    const auto found = m_rows.constFind(id);
    return found == m_rows.cend() ? QModelIndex() : index(*found);
}

} // namespace velloria
