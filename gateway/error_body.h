#pragma once

#include <string>
#include <string_view>

namespace velloria::gateway {

// The body of an error answer. The app's endpoints answer {"error": "message"}, which the app and
// scripts read; under /v1/ it is {"error": {"message", "type", "code"}}, as OpenAI-compatible
// client libraries read it.
std::string errorBody(std::string_view path, unsigned status, std::string_view message);

} // namespace velloria::gateway
