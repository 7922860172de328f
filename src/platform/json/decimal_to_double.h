#pragma once

#include <optional>
#include <string_view>

namespace velloria {

// The double nearest to a decimal number already checked against C's decimal form: an optional
// sign, digits with an optional point (at least one digit), an optional exponent. Independent of
// the process locale. A number too large for a double gives nothing; one too small gives a zero
// of its sign, as C's strtod does.
std::optional<double> decimalToDouble(std::string_view lexeme);

} // namespace velloria
