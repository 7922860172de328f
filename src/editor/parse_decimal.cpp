/*
 * Checks the text against the grammar in the header with a hand-written scan, then copies it into
 * a narrow char buffer and leaves the conversion, including range handling, to decimalToDouble.
 */
#include "parse_decimal.h"

#include "platform/json/decimal_to_double.h"

#include <QVarLengthArray>

namespace velloria {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < n && isDigit(text[i]); ++i)
        ++digits;
    if (i < n && text[i] == u'.') {
        for (++i; i < n && isDigit(text[i]); ++i)
            ++digits;
    }
    // Digits are counted on both sides of the point, so a lone "." or "-" is refused while ".5"
    // and "5." pass.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (i == n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    // Anything left after the number, such as a trailing blank, fails the whole text.
    return i == n;
}

} // namespace

std::optional<double> parseDecimal(QStringView text)
{
    if (!isDecimal(text))
        return std::nullopt;
    QVarLengthArray<char, 32> ascii;
    // Only ASCII signs, digits, point and e have passed isDecimal, so narrowing each QChar to char
    // keeps every character.
    for (const QChar c : text)
        ascii.append(char(c.unicode()));
    return decimalToDouble(std::string_view(ascii.data(), std::size_t(ascii.size())));
}

} // namespace velloria
