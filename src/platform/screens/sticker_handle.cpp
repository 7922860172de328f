/*
 * Draws one round editing handle of a sticker and hands every press, move, release and touch it
 * gets to the sticker that created it, tagged with the handle's grip. The sticker places each
 * handle at a corner of its bounds, and the handle stays the same size on screen because it
 * ignores transformations. Touch on a handle is tracked with the handle's own touch id, so a
 * finger on a handle is followed apart from one on the sticker's body. The sticker's single
 * gesture state decides what the input does.
 */
#include "sticker_handle.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

namespace velloria {

StickerHandle::StickerHandle(StickerView::Grip grip, StickerView *sticker)
    : QGraphicsItem(sticker), m_grip(grip), m_sticker(sticker)
{
    // Positions still follow the sticker's transform, but the handle's geometry is in device
    // pixels, so zoom and the sticker's own scale or rotation never resize or turn it.
    setFlag(ItemIgnoresTransformations);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setCursor(Qt::PointingHandCursor);
}

QRectF StickerHandle::boundingRect() const
{
    // A square 36 pixels across, wider than the 24 pixel disc drawn, so the handle is easier to
    // hit than it looks.
    return QRectF(-HitRadius, -HitRadius, 2 * HitRadius, 2 * HitRadius);
}

QPainterPath StickerHandle::shape() const
{
    QPainterPath path;
    // The hit area is the inscribed circle, so presses in the square's corners fall through to
    // whatever lies below.
    path.addEllipse(boundingRect());
    return path;
}

void StickerHandle::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal r = Diameter / 2;
    painter->setPen(QPen(QColor(255, 255, 255), 1.5));
    painter->setBrush(QColor(40, 40, 46, 235));
    painter->drawEllipse(QPointF(0, 0), r, r);
    paintGlyph(painter);
    painter->restore();
}

void StickerHandle::paintGlyph(QPainter *painter) const
{
    painter->setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    switch (m_grip) {
    case StickerView::Grip::Delete:
        painter->drawLine(QPointF(-4.5, -4.5), QPointF(4.5, 4.5));
        painter->drawLine(QPointF(-4.5, 4.5), QPointF(4.5, -4.5));
        break;
    case StickerView::Grip::Rotate: {
        // A clockwise arc of three quarters of a turn ending in an arrow head.
        const QRectF ring(-5.5, -5.5, 11, 11);
        // Qt arc angles are in sixteenths of a degree, and a negative span runs clockwise. The arc
        // starts at the top and ends at the ring's left point, where the chevron's tip sits
        // pointing up.
        painter->drawArc(ring, 90 * 16, -270 * 16);
        painter->drawPolyline(QPolygonF({QPointF(-8.3, 0.8), QPointF(-5.5, -2.0), QPointF(-2.7, 0.8)}));
        break;
    }
    case StickerView::Grip::Resize: {
        const QPointF a(-4.5, -4.5), b(4.5, 4.5);
        painter->drawLine(a, b);
        // Two 4 pixel arrow heads, one at each end of the diagonal.
        painter->drawPolyline(QPolygonF({a + QPointF(4, 0), a, a + QPointF(0, 4)}));
        painter->drawPolyline(QPolygonF({b - QPointF(4, 0), b, b - QPointF(0, 4)}));
        break;
    }
    case StickerView::Grip::None:
    case StickerView::Grip::Body:
    case StickerView::Grip::Pinch:
        // These grips have no handle item, so there is no glyph to draw.
        break;
    }
}

bool StickerHandle::sceneEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // The sticker may be deleted by its delegate here: nothing of this item is used after.
        return m_sticker->touchEvent(m_grip, static_cast<QTouchEvent *>(event), m_touchId);
    case QEvent::UngrabMouse:
        // Losing the grab mid-gesture cancels the sticker's gesture, which reports the end of
        // editing if editing had begun.
        m_sticker->cancelGesture();
        return QGraphicsItem::sceneEvent(event);
    default:
        return QGraphicsItem::sceneEvent(event);
    }
}

void StickerHandle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A handle press is never marked as a second tap, so handles never produce a double tap.
    m_sticker->pressGesture(m_grip, event->scenePos(), event->screenPos(), false);
}

void StickerHandle::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    m_sticker->moveGesture(event->scenePos(), event->screenPos());
}

void StickerHandle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_sticker->releaseGesture(event->screenPos());
}

void StickerHandle::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // A quick second press on a handle is just another press.
    m_sticker->pressGesture(m_grip, event->scenePos(), event->screenPos(), false);
}

} // namespace velloria
