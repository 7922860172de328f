#pragma once

#include <QLatin1StringView>
#include <QString>

#include <utility>
#include <variant>
#include <vector>

namespace velloria {

// One parsed JSON value. Unlike QJsonValue it keeps how a number was written: an integer literal
// that fits 64 bits is an Integer, any other finite number a Double, and a number no double can
// hold is kept as UnrepresentableNumber so each decoder decides what that means. Objects keep their
// members in file order, repeated keys included.
class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Double, UnrepresentableNumber, String, Array, Object };
    struct Unrepresentable {};
    using Array = std::vector<JsonValue>;
    using Member = std::pair<QString, JsonValue>;
    using Object = std::vector<Member>;
    using Storage = std::variant<std::nullptr_t, bool, qint64, double, Unrepresentable, QString,
                                 Array, Object>;

    JsonValue() = default;
    JsonValue(Storage value) : m_value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Each accessor needs the matching kind.
    bool toBool() const { return std::get<bool>(m_value); }
    qint64 toInteger() const { return std::get<qint64>(m_value); }
    double toDouble() const { return std::get<double>(m_value); }
    const QString &toString() const { return std::get<QString>(m_value); }
    const Array &toArray() const { return std::get<Array>(m_value); }
    const Object &toObject() const { return std::get<Object>(m_value); }

    // The object member named key, or nullptr. A repeated key counts with its last value.
    const JsonValue *find(QLatin1StringView key) const;

private:
    Storage m_value;
};

} // namespace velloria
