#pragma once

#include <QColor>
#include <QList>

namespace velloria {

// The 24 swatches the text, shape and background panels share, in swatch order: twelve light
// tints, then the dark shades of the same hues in the same order.
const QList<QColor> &paletteColors();

// The panels' accent: option icons, the highlighted font.
QColor accentGreen();

} // namespace velloria
