#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>

namespace velloria {

// The icon drawn as a template: only its alpha is kept, filled with `tint`, at `size` and the
// screen's pixel ratio.
QIcon tintedIcon(const QIcon &icon, const QColor &tint, const QSize &size);

} // namespace velloria
