#include "counter_list_model.h"

namespace velloria {

void CounterListModel::setRows(QList<CounterRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CounterListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CounterListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CounterRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case DateRole:
        return row.date;
    case DaysLeftRole:
        return row.daysLeft ? QVariant(*row.daysLeft) : QVariant();
    default:
        return {};
    }
}

} // namespace velloria
