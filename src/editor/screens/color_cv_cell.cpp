#include "color_cv_cell.h"

#include <QPainter>

namespace velloria {

void ColorCVCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const QColor color = index.data(Qt::UserRole).value<QColor>();
    const QRectF square(QPointF(option.rect.center()) - QPointF(m_side / 2.0, m_side / 2.0),
                        QSizeF(m_side, m_side));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(square, 8, 8);
    painter->restore();
}

QSize ColorCVCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_side, m_side);
}

} // namespace velloria
