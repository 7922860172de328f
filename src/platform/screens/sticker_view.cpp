/*
 * Keeps a sticker's geometry as a size, a centre in parent coordinates and a transform, and turns
 * mouse and touch input into drag, resize, rotate, pinch, tap and delete. layOut maps the geometry
 * onto the item: the position is the centre, the transform is the item transform, and the content
 * and handles sit on a local rectangle centred on the origin. Body and handle input all funnels
 * into pressGesture, moveGesture and releaseGesture, which share the single m_gesture. Each step
 * is computed from the values recorded at the press, not from the previous step. Delegate
 * callbacks may delete the sticker, so the code checks a QPointer after them.
 */
#include "sticker_view.h"

#include "sticker_handle.h"
#include "tappable_accessible.h"

#include <QAccessible>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QLineF>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTouchEvent>
#include <QtMath>

#include <algorithm>

namespace velloria {

namespace {

// How far, in screen pixels, a press may wander and still be a tap.
qreal tapSlop()
{
    // The style hint is used but never below 4 pixels.
    return std::max(4, QGuiApplication::styleHints()->startDragDistance());
}

bool beyondSlop(const QPointF &from, const QPointF &to)
{
    return QLineF(from, to).length() > tapSlop();
}

qreal angleDegrees(const QPointF &from, const QPointF &to)
{
    // Because y grows downward, a positive difference between two of these angles is a clockwise
    // turn on screen.
    return qRadiansToDegrees(qAtan2(to.y() - from.y(), to.x() - from.x()));
}

} // namespace

StickerView::StickerView(const QRectF &frame, QGraphicsItem *parent)
    : QGraphicsObject(parent),
      m_deleteHandle(new StickerHandle(Grip::Delete, this)),
      m_rotateHandle(new StickerHandle(Grip::Rotate, this)),
      m_resizeHandle(new StickerHandle(Grip::Resize, this)),
      m_size(frame.normalized().size()),
      m_center(frame.center())
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    // Places the item at its centre and the three handles at their corners before anything is
    // shown.
    layOut();
}

StickerView::~StickerView() = default;

void StickerView::setContentItem(QGraphicsItem *content)
{
    // Without this, passing the current item again would delete it and then adopt the dangling
    // pointer.
    if (content == m_content)
        return;
    // The sticker owns its content item, so the old one is destroyed. Passing nullptr just removes
    // it.
    delete m_content;
    m_content = content;
    if (!m_content)
        return;
    m_content->setParentItem(this);
    // The sticker handles every gesture on its content and draws its outline over it.
    m_content->setFlag(ItemStacksBehindParent);
    // The content takes no input, so presses on it reach the sticker.
    m_content->setAcceptedMouseButtons(Qt::NoButton);
    m_content->setAcceptTouchEvents(false);
    layOut();
}

void StickerView::showEditingHandles()
{
    setHandlesShown(true);
}

void StickerView::hideEditingHandles()
{
    setHandlesShown(false);
}

void StickerView::setHandlesShown(bool shown)
{
    // Visibility and repaint are applied on every call, but the accessibility announcement is made
    // only on a real change.
    const bool changed = shown != m_handlesShown;
    m_handlesShown = shown;
    for (StickerHandle *handle : {m_deleteHandle, m_rotateHandle, m_resizeHandle})
        handle->setVisible(shown);
    update();
    // The handles are the selection: a screen reader follows it to the chosen element.
    if (changed && QAccessible::isActive() && QAccessible::queryAccessibleInterface(this)) {
        QAccessible::State selection;
        selection.selected = true;
        TappableAccessible::announce(this, selection, shown);
    }
}

QRectF StickerView::frame() const
{
    // The local rectangle is centred on the origin, passed through the transform, then moved to
    // the centre. With size 100x50, the identity transform and centre (200, 100), the frame is
    // (150, 75, 100, 50).
    return m_transform.mapRect(localRect()).translated(m_center);
}

void StickerView::setFrame(const QRectF &frame)
{
    // prepareGeometryChange is required before the size changes, because the bounding rectangle
    // follows m_size.
    if (m_transform.isIdentity()) {
        prepareGeometryChange();
        m_size = frame.normalized().size();
        m_center = frame.center();
        layOut();
        return;
    }
    // Only the centre moves. If the frame's centre is now at (210, 100) and the rectangle's centre
    // is at (300, 100), the centre moves 90 to the right.
    setCenter(m_center + frame.center() - this->frame().center());
}

QRectF StickerView::bounds() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void StickerView::setBounds(const QRectF &bounds)
{
    // The centre is kept, so the sticker grows or shrinks about its middle.
    prepareGeometryChange();
    m_size = bounds.normalized().size();
    layOut();
}

void StickerView::setCenter(const QPointF &center)
{
    m_center = center;
    // Nothing local changes, so no relayout is needed. Setters emit no geometryEdited().
    setPos(m_center);
}

void StickerView::setStickerTransform(const QTransform &transform)
{
    m_transform = transform;
    setTransform(m_transform);
}

qreal StickerView::rotationDegrees() const
{
    // For a pure rotation by θ, m11 is cos θ and m12 is sin θ. A quarter turn gives m11 = 0 and
    // m12 = 1, so 90.
    const qreal degrees = qRadiansToDegrees(qAtan2(m_transform.m12(), m_transform.m11()));
    // Folds an atan2 result of -180 onto 180, so the range is (-180, 180].
    return degrees <= -180.0 ? degrees + 360.0 : degrees;
}

QRectF StickerView::localRect() const
{
    // A 100x50 sticker gives (-50, -25, 100, 50).
    return QRectF(-m_size.width() / 2, -m_size.height() / 2, m_size.width(), m_size.height());
}

void StickerView::layOut()
{
    setPos(m_center);
    setTransform(m_transform);
    const QRectF rect = localRect();
    if (m_content) {
        // At the top-left, the content's own (0, 0, size) covers the sticker's bounds exactly.
        m_content->setPos(rect.topLeft());
        // Only items that also implement StickerContent are resized; others keep their own size.
        if (auto *content = dynamic_cast<StickerContent *>(m_content))
            content->setContentSize(m_size);
    }
    // The delete handle goes at the top-left, rotate at the top-right and resize at the
    // bottom-right.
    m_deleteHandle->setPos(rect.topLeft());
    m_rotateHandle->setPos(rect.topRight());
    m_resizeHandle->setPos(rect.bottomRight());
}

QRectF StickerView::boundingRect() const
{
    return localRect();
}

void StickerView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_handlesShown)
        return;
    // The outline is one screen pixel wide at any zoom, drawn just inside the bounds so it never
    // leaves the bounding rectangle.
    const QTransform world = painter->worldTransform();
    // The length of one local unit along x on the device. At zoom 2 it is 2, giving an inset of
    // 0.375 units, which is 0.75 pixels, half the 1.5 pixel pen.
    const qreal pixelsPerUnit = QLineF(world.map(QPointF(0, 0)), world.map(QPointF(1, 0))).length();
    // The floor avoids a division by zero under a degenerate transform.
    const qreal inset = 0.75 / std::max(1e-6, pixelsPerUnit);
    const QRectF outline = localRect().adjusted(inset, inset, -inset, -inset);
    painter->save();
    QPen light(QColor(255, 255, 255, 220), 1.5);
    light.setCosmetic(true);
    painter->setPen(light);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(outline);
    QPen dashed(QColor(40, 40, 46), 1.5, Qt::DashLine);
    dashed.setCosmetic(true);
    painter->setPen(dashed);
    // A light solid line under a dark dashed one keeps the outline visible on both light and dark
    // content.
    painter->drawRect(outline);
    painter->restore();
}

bool StickerView::sceneEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Touch on the body is tracked by m_touchId, apart from each handle's id.
        return touchEvent(Grip::Body, static_cast<QTouchEvent *>(event), m_touchId);
    case QEvent::UngrabMouse:
        cancelGesture();
        return QGraphicsObject::sceneEvent(event);
    default:
        return QGraphicsObject::sceneEvent(event);
    }
}

void StickerView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    pressGesture(Grip::Body, event->scenePos(), event->screenPos(), false);
}

void StickerView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    moveGesture(event->scenePos(), event->screenPos());
}

void StickerView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    releaseGesture(event->screenPos());
}

void StickerView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt sends a double click instead of the second press. After the first release no gesture is
    // active, so this starts a new one marked to emit doubleTapped() on release.
    pressGesture(Grip::Body, event->scenePos(), event->screenPos(), true);
}

bool StickerView::touchEvent(Grip grip, QTouchEvent *event, int &touchId)
{
    const QList<QEventPoint> &points = event->points();
    // Forgets the tracked finger and drops the gesture without any tap or delete.
    if (event->type() == QEvent::TouchCancel) {
        touchId = -1;
        cancelGesture();
        return true;
    }
    if (event->type() == QEvent::TouchBegin) {
        // Not accepted, so the touch sequence is not delivered to this item.
        if (points.isEmpty())
            return false;
        // Accepting the begin keeps the rest of this touch sequence coming to this item.
        event->accept();
        if (m_gesture.grip != Grip::None) {
            // A finger on another part of this sticker while one is already at work: ignored.
            touchId = -1;
            return true;
        }
        const QEventPoint &first = points.first();
        touchId = first.id();
        const int doubleTapInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // Touch has no double-click event, so the second tap is detected here. It must land on the
        // body within the double-click interval of the last recorded tap and within slop of its
        // screen position.
        const bool secondTap = grip == Grip::Body && m_lastTouchTap.isValid()
                               && m_lastTouchTap.elapsed() <= doubleTapInterval
                               && !beyondSlop(m_lastTouchTapScreen, first.globalPosition());
        pressGesture(grip, first.scenePosition(), first.globalPosition(), secondTap);
        return true;
    }
    if (grip == Grip::Body) {
        QList<QEventPoint> down;
        std::copy_if(points.begin(), points.end(), std::back_inserter(down),
                     [](const QEventPoint &p) { return p.state() != QEventPoint::Released; });
        const bool bodyGesture = m_gesture.grip == Grip::Body || m_gesture.grip == Grip::Pinch;
        // With two fingers down during a body drag or pinch, the first two points drive the pinch,
        // in parent coordinates.
        if (down.size() >= 2 && bodyGesture) {
            pinchTo(QLineF(toParent(down[0].scenePosition()), toParent(down[1].scenePosition())));
            return true;
        }
        if (m_gesture.grip == Grip::Pinch && down.size() == 1) {
            // One finger lifted: the other drags on from where it is, never as a tap.
            touchId = down[0].id();
            // The press point and start centre are reset so the drag continues from here without a
            // jump. moved stays true from the pinch.
            m_gesture.grip = Grip::Body;
            m_gesture.pressParent = toParent(down[0].scenePosition());
            m_gesture.startCenter = m_center;
            return true;
        }
    }
    const auto tracked = std::find_if(points.begin(), points.end(),
                                      [touchId](const QEventPoint &p) { return p.id() == touchId; });
    // Points of other fingers are ignored, but the event is still accepted.
    if (tracked == points.end())
        return true;
    const QEventPoint point = *tracked;
    if (point.state() == QEventPoint::Released || event->type() == QEvent::TouchEnd) {
        touchId = -1;
        const bool secondTap = m_gesture.secondTap;
        // The delegate or a receiver may delete the sticker: nothing of it is used after release.
        QPointer<StickerView> self = this;
        const bool tap = releaseGesture(point.globalPosition());
        if (self && grip == Grip::Body) {
            // Only a single tap is remembered for double-tap timing. A second tap or a non-tap
            // clears it, so a third quick tap starts over instead of making another double tap.
            if (tap && !secondTap) {
                m_lastTouchTap.start();
                m_lastTouchTapScreen = point.globalPosition();
            } else {
                m_lastTouchTap.invalidate();
            }
        }
        return true;
    }
    moveGesture(point.scenePosition(), point.globalPosition());
    return true;
}

QPointF StickerView::toParent(const QPointF &scenePos) const
{
    // Without a parent, scene coordinates are the parent coordinates.
    return parentItem() ? parentItem()->mapFromScene(scenePos) : scenePos;
}

void StickerView::pressGesture(Grip grip, const QPointF &scenePos, const QPointF &screenPos, bool secondTap)
{
    if (m_gesture.grip != Grip::None) {
        // The same press, delivered again as a double click.
        m_gesture.secondTap = m_gesture.secondTap || secondTap;
        return;
    }
    // A fresh Gesture clears moved, editing and the pinch line left from the previous gesture.
    m_gesture = Gesture();
    m_gesture.grip = grip;
    m_gesture.pressParent = toParent(scenePos);
    m_gesture.pressScreen = screenPos;
    // The visual centre includes the transform's own translation, so it can differ from m_center.
    m_gesture.pivot = mapToParent(QPointF(0, 0));
    m_gesture.startCenter = m_center;
    m_gesture.startSize = m_size;
    m_gesture.startTransform = m_transform;
    m_gesture.secondTap = secondTap;
    // Rotate and resize begin editing at the press. The body begins only once it moves beyond
    // slop, and the delete handle never does.
    if (grip == Grip::Rotate || grip == Grip::Resize)
        beginEditing();
}

void StickerView::moveGesture(const QPointF &scenePos, const QPointF &screenPos)
{
    if (m_gesture.grip == Grip::None)
        return;
    // Slop is measured in screen pixels, so it does not change with zoom.
    if (!m_gesture.moved && beyondSlop(m_gesture.pressScreen, screenPos)) {
        m_gesture.moved = true;
        if (m_gesture.grip == Grip::Body)
            beginEditing();
    }
    const QPointF parentPos = toParent(scenePos);
    switch (m_gesture.grip) {
    case Grip::Body:
        // The body stays put until it moves beyond slop, so small jitter still counts as a tap.
        if (m_gesture.moved)
            dragTo(parentPos);
        break;
    case Grip::Resize:
        resizeTo(parentPos);
        break;
    case Grip::Rotate:
        rotateTo(parentPos);
        break;
    case Grip::Delete:
    case Grip::Pinch:
    case Grip::None:
        break;
    }
}

bool StickerView::releaseGesture(const QPointF &screenPos)
{
    // The gesture is copied and cleared first, so any callback or re-entrant event sees no gesture
    // in progress.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture();
    if (gesture.grip == Grip::None)
        return false;
    // A tap needs the press never to have moved beyond slop and the release to be within slop of
    // the press.
    const bool tap = !gesture.moved && !beyondSlop(gesture.pressScreen, screenPos);
    QPointer<StickerView> self = this;
    if (gesture.editing && m_delegate)
        m_delegate->stickerViewDidEndEditing(this);
    if (!self)
        return false;
    // Only a tap deletes, so dragging off the delete handle does nothing. It returns false because
    // it is not a body tap.
    if (gesture.grip == Grip::Delete && tap) {
        if (m_delegate)
            m_delegate->stickerViewDeleteButtonTap(this);
        return false;
    }
    if (gesture.grip != Grip::Body || !tap)
        return false;
    if (gesture.secondTap) {
        emit doubleTapped();
        return false;
    }
    emit tapped();
    return true;
}

void StickerView::cancelGesture()
{
    // Reports the end of editing if editing had begun, with no tap or delete.
    const bool editing = m_gesture.editing;
    m_gesture = Gesture();
    if (editing && m_delegate)
        m_delegate->stickerViewDidEndEditing(this);
}

void StickerView::beginEditing()
{
    m_gesture.editing = true;
    if (m_delegate)
        m_delegate->stickerViewDidBeginEditing(this);
}

void StickerView::dragTo(const QPointF &parentPos)
{
    // Start centre plus finger travel since the press. With start (100, 100), press (110, 120) and
    // finger now at (130, 120), the centre becomes (120, 100).
    QPointF center = m_gesture.startCenter + (parentPos - m_gesture.pressParent);
    if (m_preventsOutside) {
        // Clamps to the parent's bounding rectangle, else the scene rectangle. With neither valid
        // there is no clamp. Only the centre is clamped, so half the sticker may still hang
        // outside.
        const QRectF area = parentItem() ? parentItem()->boundingRect()
                                         : (scene() ? scene()->sceneRect() : QRectF());
        if (area.isValid()) {
            center.setX(std::clamp(center.x(), area.left(), area.right()));
            center.setY(std::clamp(center.y(), area.top(), area.bottom()));
        }
    }
    if (center == m_center)
        return;
    setCenter(center);
    emit geometryEdited();
}

void StickerView::resizeTo(const QPointF &parentPos)
{
    // The ratio of the finger's distance from the pivot now to its distance at the press scales
    // both sides alike, which keeps the aspect. A distance of 50 that grows to 75 gives 1.5.
    const qreal startDistance = QLineF(m_gesture.pivot, m_gesture.pressParent).length();
    // A press exactly on the pivot would divide by zero.
    if (startDistance <= 0)
        return;
    const QSizeF size = scaledSize(QLineF(m_gesture.pivot, parentPos).length() / startDistance);
    if (size == m_size)
        return;
    setBounds(QRectF(QPointF(0, 0), size));
    emit geometryEdited();
}

void StickerView::rotateTo(const QPointF &parentPos)
{
    // The angle of a point equal to the pivot has no meaning.
    if (parentPos == m_gesture.pivot || m_gesture.pressParent == m_gesture.pivot)
        return;
    // With the press at 0° about the pivot and the finger now at 30°, the turn is 30° clockwise on
    // screen.
    const qreal delta = angleDegrees(m_gesture.pivot, parentPos)
                        - angleDegrees(m_gesture.pivot, m_gesture.pressParent);
    const QTransform result = turnedTransform(delta);
    if (result == m_transform)
        return;
    setStickerTransform(result);
    emit geometryEdited();
}

void StickerView::pinchTo(const QLineF &fingers)
{
    // The first pinch step only records the start state. It keeps editing and secondTap, and sets
    // moved so the release is never a tap.
    if (m_gesture.grip != Grip::Pinch) {
        const bool editing = m_gesture.editing;
        const bool secondTap = m_gesture.secondTap;
        m_gesture = Gesture();
        m_gesture.grip = Grip::Pinch;
        m_gesture.pinchStart = fingers;
        m_gesture.startCenter = m_center;
        m_gesture.startSize = m_size;
        m_gesture.startTransform = m_transform;
        m_gesture.moved = true;
        m_gesture.secondTap = secondTap;
        // A body drag already editing does not call beginEditing a second time.
        if (editing)
            m_gesture.editing = true;
        else
            beginEditing();
        return;
    }
    const QLineF &start = m_gesture.pinchStart;
    if (start.length() <= 0 || fingers.length() <= 0)
        return;
    // Needed because m_size is written directly here rather than through setBounds.
    prepareGeometryChange();
    // Fingers that go from 100 apart to 150 give a ratio of 1.5. The turn is the change in the
    // fingers' angle, and the centre follows their midpoint.
    m_size = scaledSize(fingers.length() / start.length());
    m_transform = turnedTransform(angleDegrees(fingers.p1(), fingers.p2())
                                  - angleDegrees(start.p1(), start.p2()));
    m_center = m_gesture.startCenter + fingers.center() - start.center();
    layOut();
    emit geometryEdited();
}

QSizeF StickerView::scaledSize(qreal ratio) const
{
    const QSizeF start = m_gesture.startSize;
    const qreal smallerSide = std::min(start.width(), start.height());
    if (smallerSide > 0)
        ratio = std::max(ratio, std::min(1.0, MinimumGestureSide / smallerSide));
    return start * ratio;
}

QTransform StickerView::turnedTransform(qreal degrees) const
{
    const QTransform &t = m_gesture.startTransform;
    // The turn is added to the linear part only, so scale and skew stay and the translation does
    // not swing around the centre.
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    // The rotation is applied after the existing scale and skew, so a start of 90° turned by 30°
    // gives 120°.
    const QTransform turned = linear * QTransform().rotate(degrees);
    return QTransform(turned.m11(), turned.m12(), turned.m21(), turned.m22(), t.dx(), t.dy());
}

} // namespace velloria
