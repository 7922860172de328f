#pragma once

#include "card.h"
#include "template_document.h"

#include <QHash>

#include <optional>

namespace velloria {

// Lays a decoded template document onto a card as the loader does: the card colour, the
// background picture (an image view exactly as tall as the design space), then the image
// elements and the text elements in document order, with frames scaled from the 1000 x 1414
// design space to the canvas and every text fitted to its frame. An element that lacks a required
// value is skipped, and a card colour that lacks a component is left out, each with a console line.
class TemplateCardBuilder {
public:
    // Colour components as the document's numbers give them, before any rounding to 8 bits.
    struct Rgb {
        double red = 0;
        double green = 0;
        double blue = 0;
        QColor toColor() const; // opaque, each component clamped to 0 … 1
        friend bool operator==(const Rgb &, const Rgb &) = default;
    };

    struct Placed {
        quint64 id = 0;
        QRectF frame;               // the scaled frame, exactly as computed
        std::optional<Rgb> textColor; // texts only
    };

    struct Outcome {
        bool isTemplateLoaded = false; // the document has subviews
        std::optional<Rgb> cardColor;  // when the document sets it
        QList<Placed> placed;          // the elements appended to the card, bottom to top
    };

    // Appends to card.elements (what the card already holds stays below), sets the card colour
    // and background picture the document gives, and sizes the canvas W x W * 1.414. Nothing
    // happens when the document has no document.objects.view.
    static Outcome build(const templatedoc::LogoClass &root, qreal canvasWidth, Card &card);

    // The element's rectangle in the design space from its four rect texts (each 0 when it does
    // not convert), normalised; nothing when the rect or one of its texts is missing.
    static std::optional<QRectF> designRect(const std::optional<templatedoc::Rect> &rect);
};

} // namespace velloria
