#pragma once

#include <QStringView>

#include <optional>

namespace velloria {

// The number a template document's text holds, or nothing. The whole text must be one decimal
// number as C writes it in the "C" locale: an optional sign, digits with an optional point (".5"
// and "5." count), an optional exponent ("1e3"). No blanks around it, no "inf" or "nan", no hex,
// no thousands separators. A magnitude too large for a double is refused; one too small reads 0.
std::optional<double> parseDecimal(QStringView text);

} // namespace velloria
