#pragma once

#include "platform/screens/sticker_view.h"

#include <QGraphicsObject>

class QPainter;

namespace velloria {

struct Card;
struct CardElement;

// The content item of a sticker that shows one element of a card: it reads the element's record
// by id on every paint and lays itself out to the size the sticker gives it.
class CardElementItem : public QGraphicsObject, public StickerContent {
    Q_OBJECT
public:
    CardElementItem(Card *card, quint64 elementId, QGraphicsItem *parent = nullptr);

    quint64 elementId() const { return m_elementId; }
    // The record, or null once the element has left the card.
    CardElement *element() const;
    QSizeF contentSize() const { return m_size; }

    void setContentSize(QSizeF size) override;
    QRectF boundingRect() const override;

protected:
    // Draws the element through the card painter at the size the sticker gave.
    void paintElement(QPainter &painter) const;
    // Called after every size the sticker gives, changed or not.
    virtual void contentSizeSet() {}

private:
    Card *m_card;
    quint64 m_elementId;
    QSizeF m_size;
};

} // namespace velloria
