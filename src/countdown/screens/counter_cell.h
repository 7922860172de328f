#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

namespace velloria {

// Paints one countdown row, 70 points high ("CounterCell"): a rounded card with the name and the
// date text, and on the right either the "Today" badge (the day has come or passed) or the
// days-left box with the count, its font shrunk until the number fits the box. A row whose date
// has no day shows neither.
class CounterCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("CounterCell");
    static constexpr int RowHeight = 70;
    static constexpr int CornerRadius = 5;
    static constexpr int CountMaxPointSize = 26;
    static constexpr int CountMinPointSize = 6;

    // Where a row's parts go within the row's rectangle.
    struct Geometry {
        QRect card;
        QRect nameLbl;
        QRect dateLbl;
        QRect todayView;
        QRect daysLeftView;
        QRect daysLeftLbl;
    };
    static Geometry geometry(const QRect &row);

    // The largest size (down to the minimum) at which `text` in `font` fits `box`.
    static QFont fittedFont(const QString &text, QFont font, const QSize &box);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The count's point size for `count` in `box`, fitted once per text: fitting bisects over
    // font sizes, too slow to repeat for every row on every paint.
    qreal countPointSize(const QString &count, const QFont &base, const QSize &box) const;

    // Fitted sizes by count text, valid for m_fittedBase and m_fittedBox only.
    mutable QHash<QString, qreal> m_fittedSizes;
    mutable QFont m_fittedBase;
    mutable QSize m_fittedBox;
};

} // namespace velloria
