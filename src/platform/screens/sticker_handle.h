#pragma once

#include "sticker_view.h"

#include <QGraphicsItem>

namespace velloria {

// One editing handle of a sticker view: a small round button drawn at a corner of the sticker,
// the same size on screen whatever the zoom or the sticker's transform. It draws its glyph and
// passes the mouse and touch input it receives to its sticker.
class StickerHandle : public QGraphicsItem {
public:
    // Drawn diameter and hit radius, in device pixels.
    static constexpr qreal Diameter = 24.0;
    static constexpr qreal HitRadius = 18.0;

    StickerHandle(StickerView::Grip grip, StickerView *sticker);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    bool sceneEvent(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void paintGlyph(QPainter *painter) const;

    StickerView::Grip m_grip;
    StickerView *m_sticker;
    int m_touchId = -1;
};

} // namespace velloria
