#pragma once

#include <QStyledItemDelegate>

namespace velloria {

// Draws one palette swatch: the colour of the row (Qt::UserRole) as a square with corners of
// radius 8 on a clear background, `side` points wide.
class ColorCVCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setSide(int side) { m_side = side; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_side = 30;
};

} // namespace velloria
