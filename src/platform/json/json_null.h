#pragma once

#include "coding_path.h"
#include "platform/system/result.h"

#include <cstddef>

namespace velloria {

class JsonValue;
class JsonWriter;

// The JSON null as a value of its own: it has no state, any two are equal, and its hash is 0.
struct JSONNull {
    bool operator==(const JSONNull &) const { return true; }

    // Only a JSON null decodes; anything else fails with "Wrong type for JSONNull".
    static Result<JSONNull> decode(const JsonValue &value, const CodingPath &path);
    void encode(JsonWriter &writer) const;
};

inline size_t qHash(const JSONNull &, size_t = 0)
{
    return 0;
}

} // namespace velloria
