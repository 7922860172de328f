/*
 * Converts colours to and from the hex text of card files. format uses two hex digits a channel
 * when every 16-bit channel is a multiple of 257, the exact image of an 8-bit value, and four
 * digits otherwise. parse picks the width from the text's length and multiplies two-digit channels
 * by 257 again, so a colour that is written and read back keeps the same 16-bit channels.
 */
#include "card_color_text.h"

#include <QRgba64>

namespace velloria {

namespace {

constexpr quint16 EightBitStep = 257; // 0xff * 257 == 0xffff

// A 16-bit channel divisible by 257 came from an 8-bit value: 0x80 * 257 == 0x8080 passes, while
// 0x8081 does not and forces the four-digit form for the whole colour.
bool isEightBit(const QRgba64 &c)
{
    return c.red() % EightBitStep == 0 && c.green() % EightBitStep == 0
           && c.blue() % EightBitStep == 0 && c.alpha() % EightBitStep == 0;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The caller guarantees that index + digits lies within text; parse does so by checking the length
// first.
std::optional<quint16> hexAt(QStringView text, qsizetype index, int digits)
{
    quint16 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hexDigit(text[index + i]);
        if (digit < 0)
            return std::nullopt;
        // Four digits of at most 0xF each fit in 16 bits, so the value cannot overflow.
        value = quint16(value * 16 + digit);
    }
    return value;
}

} // namespace

QString CardColorText::format(const QColor &color)
{
    if (!color.isValid())
        return QString();
    const QRgba64 c = color.toRgb().rgba64();
    const int digits = isEightBit(c) ? 2 : 4;
    const quint16 step = digits == 2 ? EightBitStep : 1;
    QString text = QStringLiteral("#");
    for (const quint16 channel : {c.red(), c.green(), c.blue(), c.alpha()})
        text += QStringLiteral("%1").arg(channel / step, digits, 16, QLatin1Char('0'));
    // Only the hex letters change case; parse accepts either case.
    return text.toUpper();
}

std::optional<QColor> CardColorText::parse(QStringView text)
{
    // 9 is "#" plus four two-digit channels, and 17 is "#" plus four four-digit channels.
    if (text.size() != 9 && text.size() != 17)
        return std::nullopt;
    if (text.front() != u'#')
        return std::nullopt;
    const int digits = text.size() == 9 ? 2 : 4;
    const quint16 step = digits == 2 ? EightBitStep : 1;
    quint16 channels[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<quint16> value = hexAt(text, 1 + i * digits, digits);
        if (!value)
            return std::nullopt;
        // "#FF800080" gives red 0xFF * 257 = 0xFFFF and green 0x80 * 257 = 0x8080, which format
        // writes back as "#FF800080".
        channels[i] = quint16(*value * step);
    }
    return QColor(QRgba64::fromRgba64(channels[0], channels[1], channels[2], channels[3]));
}

} // namespace velloria
