#pragma once

#include <string>

namespace velloria::gateway {

struct UpstreamResult;

// What a caller is told when a call to the provider failed, in plain words: never curl's error
// text, the provider's address or its own message, which go to the log line as `reason` instead.
// The one exception is a chat client's own mistake (the provider answered 400), passed on with
// the provider's words so that the client can mend its request.
struct ProviderFailure {
    unsigned status = 502;
    std::string message;
    std::string reason;

    static ProviderFailure of(const UpstreamResult &result, bool passRequestErrors);
};

} // namespace velloria::gateway
