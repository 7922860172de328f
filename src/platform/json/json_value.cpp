/*
 * Looks up object members from the back, so a repeated key yields its last value.
 */
#include "json_value.h"

namespace velloria {

const JsonValue *JsonValue::find(QLatin1StringView key) const
{
    const Object &members = toObject();
    for (auto it = members.crbegin(); it != members.crend(); ++it) {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
}

} // namespace velloria
