#pragma once

#include "editor/screens/card_element_item.h"

namespace velloria {

// A text element's content on the canvas: shows the element's text and, whenever the sticker
// sets its size or its words change, refits the font size to its bounds and writes that size
// into the element's record.
class CustomLabel : public CardElementItem {
    Q_OBJECT
public:
    enum { Type = UserType + 10 };
    int type() const override { return Type; }

    CustomLabel(Card *card, quint64 elementId, QGraphicsItem *parent = nullptr);

    // The element's text, empty when it has none.
    QString text() const;
    // Fits the font size to the current bounds; nothing without a text or a font.
    void refit();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    void contentSizeSet() override { refit(); }
};

} // namespace velloria
