/*
 * Turns a byte buffer into a JsonValue tree by recursive descent: parse skips an optional byte
 * order mark, reads one value and then allows only whitespace. One cursor, m_pos, moves from
 * m_begin towards m_end, and each step advances it past what it accepts. A failing step calls
 * fail, which records a reason and returns false so callers can hand the result straight back up.
 * The final message pairs that reason with the cursor's offset from the start of the buffer.
 * Containers pass a depth down, so nesting deeper than MaxDepth stops the recursion.
 */
#include "json_parser.h"

#include "coding_path.h"
#include "decimal_to_double.h"

#include <charconv>

namespace velloria {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isContinuation(unsigned char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx: masking with 0xC0 keeps the top two bits,
    // which must equal 0x80.
    return (c & 0xC0) == 0x80;
}

} // namespace

JsonParser::JsonParser(QByteArrayView json)
    : m_begin(json.data()), m_pos(json.data()), m_end(json.data() + json.size())
{
}

Result<JsonValue> JsonParser::parse(QByteArrayView json)
{
    JsonParser parser(json);
    // Skipping the three mark bytes moves m_pos but not m_begin, so error offsets still count from
    // the buffer's first byte.
    if (json.startsWith("\xEF\xBB\xBF"))
        parser.m_pos += 3;
    parser.skipWhitespace();
    JsonValue value;
    if (parser.parseValue(value, 0)) {
        parser.skipWhitespace();
        // Anything but whitespace after the top-level value is an error, such as the second number
        // in "1 2".
        if (parser.m_pos == parser.m_end)
            return value;
        parser.fail("unexpected text after the value");
    }
    // Example: in "[1,]" the array step meets ']' where a value should start and stops there,
    // giving "unexpected character at offset 3".
    return CodingPath().error(QStringLiteral("The given data was not valid JSON (%1 at offset %2)")
                                  .arg(QLatin1StringView(parser.m_reason))
                                  .arg(parser.m_pos - parser.m_begin));
}

bool JsonParser::fail(const char *reason)
{
    // Only the pointer is kept; every caller passes a string literal, so it stays valid until
    // parse formats the message.
    m_reason = reason;
    return false;
}

void JsonParser::skipWhitespace()
{
    // Only the four JSON whitespace bytes count; any other byte ends the run and is judged by the
    // next step.
    while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
        ++m_pos;
}

bool JsonParser::consume(char c)
{
    // On a mismatch the cursor stays put, so callers can try one byte and then another.
    if (m_pos == m_end || *m_pos != c)
        return false;
    ++m_pos;
    return true;
}

bool JsonParser::parseValue(JsonValue &out, int depth)
{
    if (m_pos == m_end)
        return fail("unexpected end of data");
    switch (*m_pos) {
    case '{':
        // The top-level value is read at depth 0, so an outermost container is depth 1 and the
        // 513th nested level is the first one refused.
        return parseObject(out, depth + 1);
    case '[':
        return parseArray(out, depth + 1);
    case '"': {
        QString text;
        if (!parseString(text))
            return false;
        out = JsonValue(std::move(text));
        return true;
    }
    case 't':
        return parseLiteral("true", JsonValue(true), out);
    case 'f':
        return parseLiteral("false", JsonValue(false), out);
    case 'n':
        return parseLiteral("null", JsonValue(), out);
    default:
        // A leading '+' or '.' starts no JSON number and ends up in the error below.
        if (*m_pos == '-' || isDigit(*m_pos))
            return parseNumber(out);
        return fail("unexpected character");
    }
}

bool JsonParser::parseObject(JsonValue &out, int depth)
{
    // Checked before the brace is consumed, so the reported offset points at the brace that nests
    // too deep.
    if (depth > MaxDepth)
        return fail("nesting too deep");
    ++m_pos;
    JsonValue::Object members;
    skipWhitespace();
    // Only an immediate '}' makes an empty object; otherwise a member must follow, so "{,}" fails
    // with "expected a key".
    if (!consume('}')) {
        for (;;) {
            skipWhitespace();
            // A trailing comma also fails here: in {"a":1,} the loop comes back and finds '}'
            // instead of a quote.
            if (m_pos == m_end || *m_pos != '"')
                return fail("expected a key");
            QString key;
            if (!parseString(key))
                return false;
            skipWhitespace();
            if (!consume(':'))
                return fail("expected ':'");
            skipWhitespace();
            JsonValue value;
            // Passes its own depth; parseValue adds one only if the member is itself a container.
            if (!parseValue(value, depth))
                return false;
            // Members are kept in file order, repeated keys included; JsonValue::find decides
            // which one counts.
            members.emplace_back(std::move(key), std::move(value));
            skipWhitespace();
            if (consume('}'))
                break;
            if (!consume(','))
                return fail("expected ',' or '}'");
        }
    }
    out = JsonValue(std::move(members));
    return true;
}

bool JsonParser::parseArray(JsonValue &out, int depth)
{
    if (depth > MaxDepth)
        return fail("nesting too deep");
    ++m_pos;
    JsonValue::Array elements;
    skipWhitespace();
    // ']' may follow '[' directly only in an empty array; in "[1,]" the loop hands ']' to
    // parseValue, which refuses it.
    if (!consume(']')) {
        for (;;) {
            skipWhitespace();
            JsonValue value;
            if (!parseValue(value, depth))
                return false;
            elements.push_back(std::move(value));
            skipWhitespace();
            if (consume(']'))
                break;
            if (!consume(','))
                return fail("expected ',' or ']'");
        }
    }
    out = JsonValue(std::move(elements));
    return true;
}

bool JsonParser::parseString(QString &out)
{
    ++m_pos;
    // Most strings are plain ASCII with no escapes: take those in one step.
    const char *start = m_pos;
    while (m_pos != m_end && static_cast<unsigned char>(*m_pos) >= 0x20
           && static_cast<unsigned char>(*m_pos) < 0x80 && *m_pos != '"' && *m_pos != '\\')
        ++m_pos;
    if (m_pos != m_end && *m_pos == '"') {
        // Every byte in the run is below 0x80, so reading it as Latin-1 gives the same characters
        // as UTF-8 would.
        out = QString::fromLatin1(start, m_pos - start);
        ++m_pos;
        return true;
    }
    // The slow path keeps the ASCII prefix already scanned and goes on byte by byte from where the
    // scan stopped.
    out.reserve(m_pos - start + 16);
    out.append(QLatin1StringView(start, m_pos - start));
    for (;;) {
        if (m_pos == m_end)
            return fail("unterminated string");
        const auto c = static_cast<unsigned char>(*m_pos);
        if (c == '"') {
            ++m_pos;
            return true;
        }
        // Raw bytes below 0x20, tab and newline included, must be written as escapes in JSON.
        if (c < 0x20)
            return fail("control character in string");
        if (c == '\\') {
            if (!parseEscape(out))
                return false;
        } else if (c < 0x80) {
            out.append(QLatin1Char(static_cast<char>(c)));
            ++m_pos;
        } else if (!parseMultiByte(out)) {
            return false;
        }
    }
}

bool JsonParser::parseHex4(char16_t &out)
{
    // All four digits must be present up front, so the loop never reads past m_end.
    if (m_end - m_pos < 4)
        return fail("invalid \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *m_pos++;
        int digit;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return fail("invalid \\u escape");
        // Example: "00e9" builds 0x0, 0x0, 0xE, then 0xE9; four hex digits never exceed 0xFFFF, so
        // the cast loses nothing.
        out = static_cast<char16_t>(out * 16 + digit);
    }
    return true;
}

bool JsonParser::parseEscape(QString &out)
{
    ++m_pos;
    if (m_pos == m_end)
        return fail("unterminated string");
    const char c = *m_pos++;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out.append(QLatin1Char(c));
        return true;
    case 'b':
        out.append(QLatin1Char('\b'));
        return true;
    case 'f':
        out.append(QLatin1Char('\f'));
        return true;
    case 'n':
        out.append(QLatin1Char('\n'));
        return true;
    case 'r':
        out.append(QLatin1Char('\r'));
        return true;
    case 't':
        out.append(QLatin1Char('\t'));
        return true;
    case 'u':
        break;
    default:
        return fail("invalid escape");
    }
    char16_t unit;
    if (!parseHex4(unit))
        return false;
    // A low surrogate is valid only right after a high one, so one on its own is refused.
    if (QChar::isLowSurrogate(unit))
        return fail("unpaired surrogate escape");
    if (QChar::isHighSurrogate(unit)) {
        char16_t low;
        if (!(consume('\\') && consume('u')) || !parseHex4(low) || !QChar::isLowSurrogate(low))
            return fail("unpaired surrogate escape");
        out.append(QChar(unit));
        out.append(QChar(low));
        return true;
    }
    out.append(QChar(unit));
    return true;
}

// One UTF-8 sequence of two to four bytes, refusing overlong forms, encoded surrogates and code
// points above U+10FFFF.
bool JsonParser::parseMultiByte(QString &out)
{
    const auto lead = static_cast<unsigned char>(*m_pos);
    int length;
    char32_t point;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only encode points below 0x80, which would be
    // overlong.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        // After 0xE0 the second byte must be at least 0xA0, or the point would be below U+0800 and
        // overlong. After 0xED it must be at most 0x9F, or the point would fall among the
        // surrogates U+D800 to U+DFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        // After 0xF0 the second byte must be at least 0x90 to reach U+10000; after 0xF4 it must be
        // at most 0x8F to stay at or below U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return fail("invalid UTF-8");
    }
    // A sequence cut off by the end of the data fails here, before any byte past the lead is read.
    if (m_end - m_pos < length)
        return fail("invalid UTF-8");
    const auto second = static_cast<unsigned char>(m_pos[1]);
    if (second < low || second > high)
        return fail("invalid UTF-8");
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(m_pos[i]);
        if (!isContinuation(c))
            return fail("invalid UTF-8");
        // Each continuation byte adds six bits. Example: E2 82 AC gives 0x02, then 0x82, then
        // 0x20AC.
        point = (point << 6) | (c & 0x3F);
    }
    m_pos += length;
    // Points above U+FFFF become a UTF-16 surrogate pair: U+1F600 becomes 0xD83D followed by
    // 0xDE00.
    if (point > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(point)));
        out.append(QChar(QChar::lowSurrogate(point)));
    } else {
        out.append(QChar(static_cast<char16_t>(point)));
    }
    return true;
}

bool JsonParser::parseNumber(JsonValue &out)
{
    const char *start = m_pos;
    // start already points at the minus, so the sign is part of the text that from_chars and
    // decimalToDouble read.
    consume('-');
    if (m_pos == m_end || !isDigit(*m_pos))
        return fail("invalid number");
    // A leading 0 stands alone: in "012" only the 0 is taken, and the caller then meets the 1 as
    // stray text.
    if (!consume('0')) {
        while (m_pos != m_end && isDigit(*m_pos))
            ++m_pos;
    }
    bool integer = true;
    if (consume('.')) {
        integer = false;
        // A point needs at least one digit after it, so "1." and "1.e5" fail.
        if (m_pos == m_end || !isDigit(*m_pos))
            return fail("invalid number");
        while (m_pos != m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (m_pos != m_end && (*m_pos == 'e' || *m_pos == 'E')) {
        integer = false;
        ++m_pos;
        if (!consume('+'))
            consume('-');
        // The exponent takes at most one sign and needs at least one digit, so "1e" and "1e+"
        // fail.
        if (m_pos == m_end || !isDigit(*m_pos))
            return fail("invalid number");
        while (m_pos != m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (integer) {
        qint64 value = 0;
        // The text holds only a sign and digits, so from_chars fails only when the value is
        // outside qint64. 9223372036854775808 is such a value and falls through to the double
        // conversion.
        if (std::from_chars(start, m_pos, value).ec == std::errc()) {
            out = JsonValue(value);
            return true;
        }
    }
    // Integer literals beyond 64 bits become doubles, like any other number with a double's range.
    if (const auto value = decimalToDouble(std::string_view(start, m_pos - start)))
        out = JsonValue(*value);
    else
        out = JsonValue(JsonValue::Unrepresentable{});
    // Parsing succeeds in every case here: a number decimalToDouble cannot give is stored as an
    // Unrepresentable marker, and decoders decide what it means.
    return true;
}

bool JsonParser::parseLiteral(std::string_view literal, JsonValue value, JsonValue &out)
{
    // The comparison is clipped to the bytes left, so "tru" at the end of the data fails without
    // reading past m_end. In "truex" only "true" is checked, and the x is left for the caller to
    // reject.
    if (std::string_view(m_pos, std::min<std::size_t>(m_end - m_pos, literal.size())) != literal)
        return fail("unexpected character");
    m_pos += literal.size();
    out = std::move(value);
    return true;
}

} // namespace velloria
