#pragma once

#include <QGraphicsObject>
#include <QSizeF>

namespace velloria {

// The card's canvas in the scene (the editor's main view): a region of the card's logical size
// whose children are the background picture, then the elements bottom to top. A click on it
// that lands on no element, and does not move, is a tap on the empty canvas.
class CardCanvas : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 13 };
    int type() const override { return Type; }

    explicit CardCanvas(const QSizeF &size, QGraphicsItem *parent = nullptr);

    QRectF bounds() const { return boundingRect(); }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

signals:
    void tapped();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QSizeF m_size;
};

} // namespace velloria
