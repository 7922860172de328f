#pragma once

#include "coding_path.h"
#include "json_null.h"
#include "platform/system/result.h"

#include <QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace velloria {

class JsonValue;
class JsonWriter;

// Exactly one free JSON value: a boolean, a 64-bit integer, a double, a string, a null, an array of
// such values or a map from string to such values, nested to any depth. A number written with a
// point or an exponent is a double even when its value is whole ("3.0"); an integer literal beyond
// 64 bits is a double too.
struct JSONAny {
    using Array = std::vector<JSONAny>;
    using Map = std::map<QString, JSONAny>;
    using Value = std::variant<bool, qint64, double, QString, JSONNull, Array, Map>;

    Value value;

    bool operator==(const JSONAny &) const = default;

    // Fails with "Cannot decode JSONAny" for a number that no double can hold.
    static Result<JSONAny> decode(const JsonValue &json, const CodingPath &path);
    // Arrays and maps as JSON containers (map keys sorted), anything else as a single value. Fails
    // with "Cannot encode JSONAny" for a double JSON cannot write (an infinity or NaN).
    std::optional<Error> encode(JsonWriter &writer, const CodingPath &path) const;
};

} // namespace velloria
