#pragma once

#include "card.h"

class QPainter;

namespace velloria {

// Draws a card from its records: the one painting routine for the canvas, thumbnails and every
// export. Art is drawn as vectors at the resolution of the target; texts with CardTextLayout at
// their fitted size.
class CardPainter {
public:
    // The card colour (when there is one), then the background picture, clipped to the card grown
    // by bleed points on every side (print-ready pages draw the background past the trim).
    static void paintBackground(QPainter &painter, const Card &card, qreal bleed = 0);
    // The element's content in its own coordinates (its bounds, origin 0,0), at its opacity.
    static void paintElement(QPainter &painter, const CardElement &element);
    // The background, then every element bottom to top, placed by its centre and transform.
    // Elements are not clipped at the card's edge: art that reaches past it shows in the bleed.
    static void paintCard(QPainter &painter, const Card &card, qreal bleed = 0);

    // Whether the picture shows anything: a bitmap, or art that the app ships.
    static bool showsPicture(const Picture &picture);
    // Where a picture of that size is drawn in bounds under a content mode (centred for aspect
    // fill and fit; the bounds themselves when the picture has no size).
    static QRectF pictureRect(const QSizeF &pictureSize, const QRectF &bounds, ContentMode mode);
    // The tint of a template-rendered picture whose element has none: the platform's default
    // tint, a system blue.
    static QColor defaultTintColor();
};

} // namespace velloria
