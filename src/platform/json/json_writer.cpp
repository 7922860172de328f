/*
 * Appends compact JSON to m_text as calls arrive; callers must pair each begin with its end and
 * write a key before each object member. One flag, m_needsComma, carries the separator state. A
 * finished value or a closed container sets it, while opening a container or writing a key clears
 * it. So each later item in a container gets a comma before it, and the first gets none.
 */
#include "json_writer.h"

#include <QString>

#include <charconv>
#include <cmath>

namespace velloria {

void JsonWriter::separate()
{
    if (m_needsComma)
        m_text += ',';
}

void JsonWriter::beginObject()
{
    separate();
    m_text += '{';
    m_needsComma = false;
}

void JsonWriter::endObject()
{
    m_text += '}';
    m_needsComma = true;
}

void JsonWriter::beginArray()
{
    separate();
    m_text += '[';
    m_needsComma = false;
}

void JsonWriter::endArray()
{
    m_text += ']';
    m_needsComma = true;
}

void JsonWriter::key(QStringView key)
{
    // writeString puts in the comma between members; clearing the flag afterwards keeps a comma
    // out from between the key and its value.
    writeString(key);
    m_text += ':';
    m_needsComma = false;
}

void JsonWriter::writeNull()
{
    separate();
    m_text += "null";
    m_needsComma = true;
}

void JsonWriter::writeBool(bool value)
{
    separate();
    m_text += value ? "true" : "false";
    m_needsComma = true;
}

void JsonWriter::writeInteger(qint64 value)
{
    separate();
    m_text += QByteArray::number(value);
    m_needsComma = true;
}

bool JsonWriter::writeDouble(double value)
{
    if (!std::isfinite(value))
        return false;
    char buffer[32];
    // Without a format, to_chars gives the shortest text that reads back to the same double: 0.1
    // as "0.1", 3.0 as "3".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string_view digits(buffer, end - buffer);
    separate();
    m_text.append(digits.data(), digits.size());
    // "3" becomes "3.0" so that it reads back as a double; "1e+20" already has an exponent and is
    // left as it is.
    if (digits.find_first_of(".e") == std::string_view::npos)
        m_text += ".0";
    m_needsComma = true;
    return true;
}

void JsonWriter::writeString(QStringView value)
{
    separate();
    QString escaped;
    escaped.reserve(value.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            escaped += QLatin1String("\\\"");
            break;
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\b':
            escaped += QLatin1String("\\b");
            break;
        case u'\f':
            escaped += QLatin1String("\\f");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    escaped += QLatin1Char('"');
    // Escaping works on UTF-16, and the finished string is then encoded to UTF-8 in one step.
    m_text += escaped.toUtf8();
    m_needsComma = true;
}

} // namespace velloria
