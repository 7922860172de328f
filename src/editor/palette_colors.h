#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace velloria {

// The 24 swatches the text, shape and background panels share, in swatch order: twelve light
// tints, then the dark shades of the same hues in the same order.
const QList<QColor> &paletteColors();

// What a screen reader says for a colour: the swatch's name ("Red", "Dark blue") for a palette
// colour, otherwise a plain description of its hue and lightness ("Light green", "Grey").
QString colorName(const QColor &color);

// The panels' accent: option icons, the highlighted font.
QColor accentGreen();

} // namespace velloria
