/*
 * Gives the card's canvas a rectangle of its logical size from the origin and draws nothing
 * itself. A left-button press and release that stays within the start-drag distance and ends
 * inside that rectangle emits tapped.
 */
#include "card_canvas.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>

namespace velloria {

CardCanvas::CardCanvas(const QSizeF &size, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_size(size)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

QRectF CardCanvas::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void CardCanvas::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

void CardCanvas::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting the press makes the scene send the matching release to this item.
    event->accept();
}

void CardCanvas::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A press that wandered off is a swipe, not a tap.
    const QPoint travel = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    if (travel.manhattanLength() <= QApplication::startDragDistance()
        && boundingRect().contains(event->pos()))
        emit tapped();
}

} // namespace velloria
