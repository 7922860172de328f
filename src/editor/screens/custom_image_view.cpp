/*
 * Shows a picture element by painting its record through the shared element painter, and reads or
 * writes the record's tint colour by id, doing nothing once the element is gone.
 */
#include "custom_image_view.h"

#include "editor/card.h"


namespace velloria {

CustomImageView::CustomImageView(Card *card, quint64 elementId, QGraphicsItem *parent)
    : CardElementItem(card, elementId, parent)
{
}

std::optional<QColor> CustomImageView::tintImageColor() const
{
    const CardElement *record = element();
    return record ? record->tintImageColor : std::nullopt;
}

void CustomImageView::setTintImageColor(const std::optional<QColor> &color)
{
    if (CardElement *record = element())
        record->tintImageColor = color;
}

void CustomImageView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintElement(*painter);
}

} // namespace velloria
