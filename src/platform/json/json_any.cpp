/*
 * Converts between a parsed JsonValue tree and the JSONAny variant, recursing into arrays and
 * objects with a CodingPath segment per element so that an error names where it happened. Decoding
 * stops at the first failing element and returns its error; numbers too large for a double cannot
 * be decoded. Encoding writes through JsonWriter and likewise stops at the first error, which only
 * a double the writer refuses can start.
 */
#include "json_any.h"

#include "json_coding_key.h"
#include "json_value.h"
#include "json_writer.h"

namespace velloria {

namespace {

Error cannotDecode(const CodingPath &path)
{
    return path.error(QStringLiteral("Cannot decode JSONAny"));
}

} // namespace

// Every JSON value has exactly one kind, so trying the kinds in the order boolean, integer, double,
// string, null, array, map comes down to asking the value which kind it is.
Result<JSONAny> JSONAny::decode(const JsonValue &json, const CodingPath &path)
{
    switch (json.kind()) {
    case JsonValue::Kind::Bool:
        return JSONAny{json.toBool()};
    case JsonValue::Kind::Integer:
        return JSONAny{json.toInteger()};
    case JsonValue::Kind::Double:
        return JSONAny{json.toDouble()};
    case JsonValue::Kind::String:
        return JSONAny{json.toString()};
    case JsonValue::Kind::Null: {
        // Null goes through JSONNull::decode, whose error, if any, is passed on.
        const Result<JSONNull> null = JSONNull::decode(json, path);
        if (!null)
            return null.error();
        return JSONAny{*null};
    }
    case JsonValue::Kind::Array: {
        Array elements;
        const JsonValue::Array &source = json.toArray();
        elements.reserve(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            Result<JSONAny> element = decode(source[i], CodingPath(path, qsizetype(i)));
            if (!element)
                return element.error();
            elements.push_back(std::move(element).value());
        }
        return JSONAny{std::move(elements)};
    }
    case JsonValue::Kind::Object: {
        Map members;
        for (const JsonValue::Member &member : json.toObject()) {
            // The member name becomes a JSONCodingKey, whose key serves both as the path segment
            // and as the map key.
            const JSONCodingKey codingKey{member.first};
            Result<JSONAny> element = decode(member.second, CodingPath(path, codingKey.key));
            if (!element)
                return element.error();
            // A repeated key keeps its last value, as every lookup in JsonValue does.
            members.insert_or_assign(codingKey.key, std::move(element).value());
        }
        return JSONAny{std::move(members)};
    }
    case JsonValue::Kind::UnrepresentableNumber:
        break;
    }
    // UnrepresentableNumber breaks to here, as would any kind outside the switch.
    return cannotDecode(path);
}

std::optional<Error> JSONAny::encode(JsonWriter &writer, const CodingPath &path) const
{
    if (const auto *b = std::get_if<bool>(&value)) {
        writer.writeBool(*b);
    } else if (const auto *i = std::get_if<qint64>(&value)) {
        writer.writeInteger(*i);
    } else if (const auto *d = std::get_if<double>(&value)) {
        if (!writer.writeDouble(*d))
            return path.error(QStringLiteral("Cannot encode JSONAny"));
    } else if (const auto *s = std::get_if<QString>(&value)) {
        writer.writeString(*s);
    } else if (const auto *n = std::get_if<JSONNull>(&value)) {
        n->encode(writer);
    } else if (const auto *array = std::get_if<Array>(&value)) {
        writer.beginArray();
        for (std::size_t k = 0; k < array->size(); ++k) {
            // Each element gets its index as a path segment, so a failure inside reads like
            // "[3].price".
            if (auto error = (*array)[k].encode(writer, CodingPath(path, qsizetype(k))))
                return error;
        }
        writer.endArray();
    } else {
        // Any alternative not matched above is read as Map; std::get would throw if the variant
        // held another type.
        writer.beginObject();
        for (const auto &[key, member] : std::get<Map>(value)) {
            writer.key(key);
            if (auto error = member.encode(writer, CodingPath(path, key)))
                return error;
        }
        writer.endObject();
    }
    return std::nullopt;
}

} // namespace velloria
