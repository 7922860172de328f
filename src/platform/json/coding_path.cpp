/*
 * Builds the readable path text for a chain of CodingPath segments and wraps it into Error values
 * for decoding failures, naming the JSON kind that was found.
 */
#include "coding_path.h"

#include "json_value.h"

#include <QVarLengthArray>

namespace velloria {

namespace {

// Names a kind as it reads after "found", e.g. "an integer"; the empty fallback is only reached
// for a kind outside the switch.
QString describe(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return QStringLiteral("null");
    case JsonValue::Kind::Bool:
        return QStringLiteral("a boolean");
    case JsonValue::Kind::Integer:
        return QStringLiteral("an integer");
    case JsonValue::Kind::Double:
        return QStringLiteral("a double");
    case JsonValue::Kind::UnrepresentableNumber:
        return QStringLiteral("a number too large for a double");
    case JsonValue::Kind::String:
        return QStringLiteral("a string");
    case JsonValue::Kind::Array:
        return QStringLiteral("an array");
    case JsonValue::Kind::Object:
        return QStringLiteral("an object");
    }
    return {};
}

} // namespace

QString CodingPath::toString() const
{
    // Segments are gathered leaf first by walking parents and stopping at the parentless root,
    // which adds no text; up to 16 fit without a heap allocation.
    QVarLengthArray<const CodingPath *, 16> segments;
    for (const CodingPath *p = this; p->m_parent; p = p->m_parent)
        segments.append(p);
    if (segments.isEmpty())
        return QStringLiteral("(root)");
    QString text;
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        const CodingPath *segment = *it;
        // Index segments take brackets and no dot, key segments take a dot unless they come first,
        // so root, "items", 2, "name" reads "items[2].name".
        if (segment->m_index >= 0) {
            text += QLatin1Char('[') + QString::number(segment->m_index) + QLatin1Char(']');
        } else {
            if (!text.isEmpty())
                text += QLatin1Char('.');
            text += segment->m_key.toString();
        }
    }
    return text;
}

Error CodingPath::error(const QString &description) const
{
    return Error{toString() + QStringLiteral(": ") + description};
}

Error CodingPath::typeMismatch(QStringView expected, const JsonValue &found) const
{
    return error(QStringLiteral("Expected ") + expected.toString() + QStringLiteral(" but found ")
                 + describe(found));
}

Error CodingPath::keyNotFound() const
{
    return error(QStringLiteral("Key not found"));
}

} // namespace velloria
