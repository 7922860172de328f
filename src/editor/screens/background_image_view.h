#pragma once

#include <QGraphicsObject>

namespace velloria {

struct Card;

// The card's background on the canvas: the card colour under the background picture, filling
// the whole canvas. It takes no input, so taps on it reach the canvas.
class BackgroundImageView : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 12 };
    int type() const override { return Type; }

    explicit BackgroundImageView(const Card *card, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    const Card *m_card;
};

} // namespace velloria
