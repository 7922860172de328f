/*
 * Holds the chat rows in a flat QList and announces each change through the standard model
 * signals. append inserts one row at the end; setMessage and setFailure change a row in place,
 * naming the one role each touches. firstRowAnswering finds an answer row by its question id.
 */
#include "chat_list_model.h"

namespace velloria {

void ChatListModel::append(const ChatBotDataModal &row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

void ChatListModel::setMessage(int row, const QString &message)
{
    // A row out of range is ignored, with no signal.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].message = message;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void ChatListModel::setFailure(int row, const QString &failure)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].failure = failure;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {FailureRole});
}

int ChatListModel::firstRowAnswering(const QString &questionId) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // Questions carry no qID, so only answer rows can match; the first match wins.
        if (m_rows[row].qID == questionId)
            return int(row);
    }
    return -1;
}

int ChatListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatBotDataModal &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.message;
    case Qt::AccessibleTextRole:
        return row.isAnswer() ? tr("Answer: %1").arg(row.message)
                              : tr("Question: %1").arg(row.message);
    case Qt::AccessibleDescriptionRole:
        return row.failure;
    case QuestionIdRole:
        return row.qID ? QVariant(*row.qID) : QVariant();
    case FailureRole:
        return row.failure;
    default:
        return {};
    }
}

} // namespace velloria
