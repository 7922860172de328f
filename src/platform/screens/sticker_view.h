#pragma once

#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QLineF>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

class QTouchEvent;

namespace velloria {

class StickerHandle;
class StickerView;

// Told what happens to a sticker view through its handles. Held without ownership.
class StickerViewDelegate {
public:
    virtual ~StickerViewDelegate() = default;
    virtual void stickerViewDidBeginEditing(StickerView *sticker) = 0;
    virtual void stickerViewDidEndEditing(StickerView *sticker) = 0;
    virtual void stickerViewDeleteButtonTap(StickerView *sticker) = 0;
    virtual void stickerViewDidCustomButtonTap(StickerView *sticker) = 0;
};

// Implemented by a content item (alongside QGraphicsItem) that lays itself out to the size of the
// sticker holding it: the sticker places the item at its bounds' top-left and calls this whenever
// the bounds change, so the item paints in (0, 0, size).
class StickerContent {
public:
    virtual ~StickerContent() = default;
    virtual void setContentSize(QSizeF size) = 0;
};

// A canvas element wrapping one content item that the person drags by its body, resizes from a
// corner handle (keeping its aspect), rotates from another (keeping any scale) and deletes from a
// third, with mouse or touch. Handles keep their size on screen whatever the zoom.
class StickerView : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    // The smallest side a resize gesture leaves (setters take any size).
    static constexpr qreal MinimumGestureSide = 20.0;

    explicit StickerView(const QRectF &frame, QGraphicsItem *parent = nullptr);
    ~StickerView() override;

    // The content item is re-parented to the sticker, drawn under the selection outline and
    // kept at the sticker's bounds; the sticker takes its mouse and touch input. A previous content
    // item is deleted.
    void setContentItem(QGraphicsItem *content);
    QGraphicsItem *contentItem() const { return m_content; }

    void setDelegate(StickerViewDelegate *delegate) { m_delegate = delegate; }
    StickerViewDelegate *delegate() const { return m_delegate; }

    void showEditingHandles();
    void hideEditingHandles();
    bool editingHandlesShown() const { return m_handlesShown; }

    // While true, dragging keeps the centre inside the parent item's bounding rectangle.
    bool preventsPositionOutsideSuperview() const { return m_preventsOutside; }
    void setPreventsPositionOutsideSuperview(bool prevents) { m_preventsOutside = prevents; }

    // Geometry has view meaning: bounds (origin 0,0 and a size), a centre in the parent's
    // coordinates and a transform applied about the centre; the frame is the bounding box of the
    // transformed bounds. Rectangles with a negative size are normalised first (constructor too).
    QRectF frame() const;
    // With the identity transform this sets the centre and the size; otherwise it keeps the size
    // and the transform and moves the centre so the frame's centre lands on the rectangle's.
    void setFrame(const QRectF &frame);
    QRectF bounds() const;
    // Only the size is taken: the bounds' origin is always (0, 0). The centre stays.
    void setBounds(const QRectF &bounds);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF &center);
    QTransform stickerTransform() const { return m_transform; }
    void setStickerTransform(const QTransform &transform);
    // atan2(b, a) of the transform in degrees, in (-180, 180].
    qreal rotationDegrees() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // Sent on every step of a drag, resize or rotation by the person (never for setters).
    void geometryEdited();
    // A tap on the sticker's body (not on a handle). The first tap of a double tap sends tapped(),
    // the second sends doubleTapped() only, both on release.
    void tapped();
    void doubleTapped();

protected:
    bool sceneEvent(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    friend class StickerHandle;
    enum class Grip { None, Body, Delete, Rotate, Resize, Pinch };

    struct Gesture {
        Grip grip = Grip::None;
        QPointF pressParent;
        QPointF pressScreen;
        QPointF pivot; // the visual centre, in the parent's coordinates
        QLineF pinchStart; // between the two fingers of a pinch, in the parent's coordinates
        QPointF startCenter;
        QSizeF startSize;
        QTransform startTransform;
        bool moved = false;
        bool editing = false;
        bool secondTap = false;
    };

    QRectF localRect() const;
    void layOut();
    void setHandlesShown(bool shown);
    QPointF toParent(const QPointF &scenePos) const;

    void pressGesture(Grip grip, const QPointF &scenePos, const QPointF &screenPos, bool secondTap);
    void moveGesture(const QPointF &scenePos, const QPointF &screenPos);
    // Returns true when the release made a single tap on the body.
    bool releaseGesture(const QPointF &screenPos);
    void cancelGesture();
    void dragTo(const QPointF &parentPos);
    void resizeTo(const QPointF &parentPos);
    void rotateTo(const QPointF &parentPos);
    void pinchTo(const QLineF &fingers);
    // The gesture's start size scaled by a ratio that leaves no side under the minimum.
    QSizeF scaledSize(qreal ratio) const;
    // The gesture's start transform turned by an angle, keeping its scale and translation.
    QTransform turnedTransform(qreal degrees) const;
    void beginEditing();
    // Touch on the body or on a handle, tracked by the id of its first point; two fingers on the
    // body pinch and turn it.
    bool touchEvent(Grip grip, QTouchEvent *event, int &touchId);

    QGraphicsItem *m_content = nullptr;
    StickerViewDelegate *m_delegate = nullptr;
    StickerHandle *m_deleteHandle = nullptr;
    StickerHandle *m_rotateHandle = nullptr;
    StickerHandle *m_resizeHandle = nullptr;
    bool m_handlesShown = true;
    bool m_preventsOutside = true;
    QSizeF m_size;
    QPointF m_center;
    QTransform m_transform;
    Gesture m_gesture;
    int m_touchId = -1;
    QElapsedTimer m_lastTouchTap;
    QPointF m_lastTouchTapScreen;
};

} // namespace velloria
