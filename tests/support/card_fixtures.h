#pragma once

#include "editor/card.h"

namespace velloria::test {

// A card with one line of text in the middle: bold, 300 x 80 points, at the given colours.
inline Card captionCard(const QString &caption, const QColor &textColor,
                        std::optional<QColor> cardColor = std::nullopt)
{
    Card card;
    card.background.color = cardColor;
    CardElement text;
    text.id = card.takeElementId();
    text.kind = CardElement::Kind::Text;
    text.size = QSizeF(300, 80);
    text.center = QPointF(187.5, 200);
    text.text = caption;
    text.font = FontSpec{QStringLiteral("OpenSans-Bold"), 40};
    text.textColor = textColor;
    card.elements.append(text);
    return card;
}

} // namespace velloria::test
