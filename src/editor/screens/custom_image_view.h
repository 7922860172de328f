#pragma once

#include "editor/screens/card_element_item.h"

#include <QColor>

#include <optional>

namespace velloria {

// A picture element's content on the canvas: shows the element's picture, tinted when it is
// template-rendered, at the element's opacity.
class CustomImageView : public CardElementItem {
    Q_OBJECT
public:
    enum { Type = UserType + 11 };
    int type() const override { return Type; }

    CustomImageView(Card *card, quint64 elementId, QGraphicsItem *parent = nullptr);

    // Marks pictures that came from outside the templates; nothing reads it.
    std::optional<QColor> tintImageColor() const;
    void setTintImageColor(const std::optional<QColor> &color);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;
};

} // namespace velloria
