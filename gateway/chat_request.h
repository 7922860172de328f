#pragma once

#include "result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velloria::gateway {

// A chat completion request as the gateway sends it on.
struct ChatRequest {
    std::string body;
    bool streamed = false;
};

// Rewrites a client's OpenAI-style chat completion request for the provider: the model becomes
// the configured one (clients do not know the provider's models) and the token limits are
// capped at the configured maximum (set to it when the client gave none).
class ChatRequestRewriter {
public:
    static Result<ChatRequest> rewrite(std::string_view body, const std::string &model,
                                       std::int64_t maxTokens);
    // The one-message request /text sends for a prompt.
    static std::string forPrompt(const std::string &prompt, const std::string &model,
                                 std::int64_t maxTokens);
};

} // namespace velloria::gateway
