#include "color_cv_cell.h"

#include "platform/screens/focus_ring.h"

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
    // The swatch the keys act on: the ring, and a white line inside it that keeps it apart from
    // a swatch of the ring's own blue.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        FocusRing::paint(*painter, square, 8);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::white, 1));
        const qreal inside = FocusRing::Width + 0.5;
        painter->drawRoundedRect(square.adjusted(inside, inside, -inside, -inside), 6, 6);
    }
    painter->restore();
}

QSize ColorCVCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_side, m_side);
}

} // namespace velloria
