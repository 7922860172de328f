#pragma once

#include <QString>

#include <optional>

namespace velloria {

// The key of one member of a free JSON object. Keys are strings only: an integer makes no key,
// and a key has no integer value.
struct JSONCodingKey {
    QString key;

    static std::optional<JSONCodingKey> fromString(const QString &key)
    {
        return JSONCodingKey{key};
    }
    static std::optional<JSONCodingKey> fromInt(int) { return std::nullopt; }

    QString stringValue() const { return key; }
    std::optional<int> intValue() const { return std::nullopt; }
};

} // namespace velloria
