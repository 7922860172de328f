/*
 * Holds the countdown rows that the home screen builds on each reload and serves them to the view
 * through the display role, two custom roles and the accessible-text role. Rows are only ever
 * replaced all at once.
 */
#include "counter_list_model.h"

namespace velloria {

void CounterListModel::setRows(QList<CounterRow> rows)
{
    // A full reset tells the view that every old index is gone, so it rereads and repaints all
    // rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CounterListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString CounterListModel::accessibleText(const CounterRow &row)
{
    // What the row shows, in reading order: the title, the date, then the count or "Today".
    QStringList parts{row.name};
    if (!row.date.isEmpty())
        parts.append(row.date);
    // A row with a date text and 3 days left reads "name, date, 3 days left"; without a date text,
    // only the name and the count remain.
    if (row.daysLeft) {
        if (*row.daysLeft < 1)
            parts.append(tr("Today"));
        else
            parts.append(*row.daysLeft == 1 ? tr("1 day left")
                                            : tr("%1 days left").arg(*row.daysLeft));
    }
    return parts.join(QStringLiteral(", "));
}

QVariant CounterListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CounterRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::AccessibleTextRole:
        return accessibleText(row);
    case DateRole:
        return row.date;
    case DaysLeftRole:
        return row.daysLeft ? QVariant(*row.daysLeft) : QVariant();
    default:
        return {};
    }
}

} // namespace velloria
