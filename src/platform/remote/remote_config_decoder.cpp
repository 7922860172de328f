/*
 * Parses the configuration document and turns each member of its top-level object into a text
 * value through textForm; anything that is not one JSON object is refused.
 */
#include "remote_config_decoder.h"

#include "platform/json/json_parser.h"

#include <QCoreApplication>

#include <optional>

namespace velloria {

namespace {

std::optional<QString> textForm(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::String:
        return value.toString();
    case JsonValue::Kind::Integer:
        return QString::number(value.toInteger());
    case JsonValue::Kind::Double:
        // 17 significant digits keep a double's value when it becomes text; 1.5 gives "1.5".
        return QString::number(value.toDouble(), 'g', 17);
    case JsonValue::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

} // namespace

Result<QHash<QString, QString>> RemoteConfigDecoder::decode(QByteArrayView json)
{
    const Result<JsonValue> document = JsonParser::parse(json);
    if (!document)
        return Error{QCoreApplication::translate("RemoteConfigDecoder",
                                                 "The configuration is not valid JSON: %1")
                         .arg(document.error().message)};
    if (document->kind() != JsonValue::Kind::Object)
        return Error{QCoreApplication::translate("RemoteConfigDecoder",
                                                 "The configuration is not a JSON object.")};
    QHash<QString, QString> values;
    for (const auto &[key, value] : document->toObject()) {
        // A later member with the same key and no text form removes an earlier text value, so the
        // last occurrence decides.
        if (const std::optional<QString> text = textForm(value))
            values.insert(key, *text);
        else
            values.remove(key);
    }
    return values;
}

} // namespace velloria
