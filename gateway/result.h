/*
 * Holds either a value or a failure message. The default constructor is private, so a Result comes
 * only from a value or from failure().
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace velloria::gateway {

// A value, or the message that says why there is none.
template <typename T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(std::string message)
    {
        Result result;
        result.m_error = std::move(message);
        return result;
    }

    explicit operator bool() const { return m_value.has_value(); }
    // Dereferencing a failure reads an empty optional, so test the Result first.
    const T &operator*() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const std::string &error() const { return m_error; }

private:
    Result() = default;
    std::optional<T> m_value;
    std::string m_error;
};

} // namespace velloria::gateway
