/*
 * Keeps a card pointer and an element id and looks the record up again on each call, so a removed
 * element makes element() null and painting stops. The size the sticker sets is kept apart from
 * the record's size and is drawn in its place.
 */
#include "card_element_item.h"

#include "editor/card.h"
#include "editor/card_painter.h"

namespace velloria {

CardElementItem::CardElementItem(Card *card, quint64 elementId, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_card(card), m_elementId(elementId)
{
    if (const CardElement *record = element())
        m_size = record->size;
}

CardElement *CardElementItem::element() const
{
    return m_card ? m_card->element(m_elementId) : nullptr;
}

void CardElementItem::setContentSize(QSizeF size)
{
    if (size != m_size) {
        prepareGeometryChange();
        m_size = size;
    }
    contentSizeSet();
    update();
}

void CardElementItem::paintElement(QPainter &painter) const
{
    const CardElement *record = element();
    if (!record)
        return;
    // During a gesture the sticker's size runs ahead of the record, which hears it afterwards.
    if (record->size == m_size) {
        CardPainter::paintElement(painter, *record);
        return;
    }
    // Paints a copy carrying the item's size, leaving the record itself untouched.
    CardElement shown = *record;
    shown.size = m_size;
    CardPainter::paintElement(painter, shown);
}

QRectF CardElementItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

} // namespace velloria
