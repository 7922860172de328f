/*
 * Parses a decimal lexeme with std::from_chars, which ignores the locale, and scans the digits
 * itself only to tell underflow from overflow when from_chars reports the value out of range.
 */
#include "decimal_to_double.h"

#include <charconv>
#include <cmath>

namespace velloria {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The power of ten of the first non-zero digit (1.5e3 → 3, 0.02 → -2); only its sign matters,
// so a long exponent saturates.
long long leadingDigitExponent(std::string_view lexeme)
{
    long long integerDigits = 0;
    long long firstNonZero = -1;
    long long digits = 0;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < lexeme.size() && lexeme[i] != 'e' && lexeme[i] != 'E'; ++i) {
        const char c = lexeme[i];
        if (c == '.') {
            afterPoint = true;
        } else if (isDigit(c)) {
            if (firstNonZero < 0 && c != '0')
                firstNonZero = digits;
            ++digits;
            if (!afterPoint)
                ++integerDigits;
        }
    }
    long long exponent = 0;
    if (i < lexeme.size()) {
        ++i;
        const bool negative = i < lexeme.size() && lexeme[i] == '-';
        for (; i < lexeme.size(); ++i) {
            // Exponent digits stop accumulating once the value reaches a billion, so a huge
            // exponent cannot overflow while its sign stays right.
            if (isDigit(lexeme[i]) && exponent < 1'000'000'000)
                exponent = exponent * 10 + (lexeme[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    // For "0.02" the digits are counted 0, 0, 2, so integerDigits is 1 and firstNonZero is 2,
    // giving 0 + 1 - 1 - 2 = -2; for "1.5e3", 3 + 1 - 1 - 0 = 3.
    return exponent + integerDigits - 1 - firstNonZero;
}

} // namespace

std::optional<double> decimalToDouble(std::string_view lexeme)
{
    if (lexeme.empty())
        return std::nullopt;
    const bool negative = lexeme.front() == '-';
    if (lexeme.front() == '+')
        lexeme.remove_prefix(1); // from_chars takes no plus sign
    double value = 0;
    const char *end = lexeme.data() + lexeme.size();
    const auto [stop, status] = std::from_chars(lexeme.data(), end, value);
    if (stop != end)
        return std::nullopt;
    if (status == std::errc() && std::isfinite(value))
        return value;
    // from_chars reports out of range for overflow and underflow alike; a leading exponent below
    // zero means underflow, which becomes a zero keeping the sign.
    if (status == std::errc::result_out_of_range && leadingDigitExponent(lexeme) < 0)
        return negative ? -0.0 : 0.0;
    return std::nullopt;
}

} // namespace velloria
