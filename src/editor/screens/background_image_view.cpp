/*
 * A graphics item that fills the card's canvas rectangle and paints the card's background through
 * CardPainter; the card is read on every paint and every bounds query, so it must outlive the
 * item.
 */
#include "background_image_view.h"

#include "editor/card.h"
#include "editor/card_painter.h"

#include <QPainter>

namespace velloria {

BackgroundImageView::BackgroundImageView(const Card *card, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_card(card)
{
    // Accepting no buttons lets presses fall through to the items below it.
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF BackgroundImageView::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_card->canvasSize);
}

void BackgroundImageView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    CardPainter::paintBackground(*painter, *m_card);
}

} // namespace velloria
