#pragma once

#include <string_view>

namespace velloria::gateway {

// One line on standard output for each finished request: time, method, path, status, duration,
// body bytes sent and, for a failure, a short reason in quotes. Never a body, a query string or a
// header, so no prompt or key.
class AccessLog {
public:
    static void write(std::string_view method, std::string_view path, unsigned status,
                      double milliseconds, std::size_t bytes, std::string_view reason = {});
};

} // namespace velloria::gateway
