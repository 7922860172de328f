#pragma once

#include "card.h"

#include <QList>

class QColor;

namespace velloria {

// How each text of a card reads against what lies under it, measured on the card as CardPainter
// draws it: the contrast of its ink with the pixels beneath, and the pictures that reach into its
// ink without lying under all of it (a picture under the whole text is its backdrop, judged by the
// contrast alone).
class CardLegibility {
public:
    static constexpr qreal RequiredContrast = 4.5;
    static constexpr qreal RequiredLargeContrast = 3.0;
    static constexpr qreal LargeTextSize = 24.0; // canvas units, the fitted size

    struct TextReading {
        qsizetype element = 0; // index in the card's elements
        // The contrast that all but the lowest 5 % of the ink's pixels reach (a stray spot of
        // art under a glyph does not fail a text; a text set on a busy picture does).
        qreal contrast = 0;
        qreal requiredContrast = RequiredContrast;
        QList<qsizetype> picturesOnInk; // indexes in the card's elements
    };

    static QList<TextReading> read(const Card &card);
    // The ratio of the lighter colour's relative luminance to the darker's (each + 0.05), from
    // 1 to 21; colours are taken as opaque sRGB.
    static qreal contrastRatio(const QColor &a, const QColor &b);
};

} // namespace velloria
