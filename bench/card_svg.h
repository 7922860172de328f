#pragma once

#include "editor/card.h"

#include <QString>

namespace velloria::bench {

// The card written as SVG by the same painting code, for rsvg-convert to draw as a yardstick.
void writeCardSvg(const Card &card, const QString &path);

// rsvg-convert's arguments that draw the SVG into a PNG of the image export's pixel size.
QStringList rsvgArguments(const Card &card, const QString &svg, const QString &png);

} // namespace velloria::bench
