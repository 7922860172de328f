/*
 * Sorts a generation service body into one of four shapes. The kind is moved forward step by step,
 * so each early return reports the furthest shape the body reached: unparsable text stays NotJson,
 * an array is NotAnObject, an object whose "imgpath" is not a non-empty list of texts is
 * NoPicture.
 */
#include "generation_answer.h"

#include "platform/json/json_parser.h"

namespace velloria {

GenerationAnswer GenerationAnswer::decode(const QByteArray &body)
{
    GenerationAnswer answer;
    const Result<JsonValue> json = JsonParser::parse(body);
    // The kind stays NotJson; only the parser's message is kept.
    if (!json) {
        answer.error = json.error().message;
        return answer;
    }
    if (json->kind() != JsonValue::Kind::Object) {
        answer.kind = Kind::NotAnObject;
        return answer;
    }
    // From here every early return reports NoPicture.
    answer.kind = Kind::NoPicture;
    const JsonValue *imgpath = json->find(QLatin1StringView("imgpath"));
    if (!imgpath || imgpath->kind() != JsonValue::Kind::Array || imgpath->toArray().empty())
        return answer;
    QStringList addresses;
    // Any item that is not a string, even after valid ones, leaves the result NoPicture with no
    // addresses.
    for (const JsonValue &item : imgpath->toArray()) {
        // One item of another kind makes the list no list of texts.
        if (item.kind() != JsonValue::Kind::String)
            return answer;
        addresses.append(item.toString());
    }
    answer.kind = Kind::Pictures;
    answer.imgpath = std::move(addresses);
    return answer;
}

} // namespace velloria
