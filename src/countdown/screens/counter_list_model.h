#pragma once

#include "countdown/my_entity.h"

#include <QAbstractListModel>

#include <optional>

namespace velloria {

// One row of the countdown list, read once per reload: the texts shown and the days left, or
// none when the date text has no day.
struct CounterRow {
    MyEntity record;
    QString name;
    QString date;
    std::optional<qint64> daysLeft;
};

// The countdown list's rows for the view; CounterCell paints them.
class CounterListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DateRole = Qt::UserRole + 1, DaysLeftRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<CounterRow> rows);
    const QList<CounterRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // Display: the name; DateRole: the date text; DaysLeftRole: the count, null without a day;
    // AccessibleText: all three as a screen reader reads the row.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    static QString accessibleText(const CounterRow &row);

    QList<CounterRow> m_rows;
};

} // namespace velloria
