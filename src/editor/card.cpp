/*
 * Frame geometry, rotation reading and lookup by id for card elements. A frame is the element's
 * transformed bounds, placed at its centre.
 */
#include "card.h"

#include <QtMath>

namespace velloria {

QRectF CardElement::frame() const
{
    // The bounds are centred on the origin, so the transform turns them about the element's
    // centre.
    const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    return transform.mapRect(local).translated(center);
}

void CardElement::setFrame(const QRectF &frame)
{
    if (transform.isIdentity()) {
        size = frame.size();
        center = frame.center();
        return;
    }
    center += frame.center() - this->frame().center();
}

qreal CardElement::rotationDegrees() const
{
    const qreal degrees = qRadiansToDegrees(qAtan2(transform.m12(), transform.m11()));
    // atan2 can return exactly -180; folding that to 180 keeps the result in (-180, 180].
    return degrees <= -180.0 ? degrees + 360.0 : degrees;
}

CardElement *Card::element(quint64 id)
{
    for (CardElement &e : elements) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

const CardElement *Card::element(quint64 id) const
{
    return const_cast<Card *>(this)->element(id);
}

} // namespace velloria
