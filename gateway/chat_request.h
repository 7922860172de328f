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

// Rewrites a client's OpenAI-style chat completion request for the provider. Only what a text
// chat needs is passed on, each value checked: the messages (text only), the sampling settings,
// the token limits (capped at the configured maximum, set to it when the client gave none) and
// streaming. The model becomes the configured one, since clients do not know the provider's
// models. Tools, several answers and pictures are refused; any other key is left out.
class ChatRequestRewriter {
public:
    static Result<ChatRequest> rewrite(std::string_view body, const std::string &model,
                                       std::int64_t maxTokens);
    // The one-message request /text sends for a prompt.
    static std::string forPrompt(const std::string &prompt, const std::string &model,
                                 std::int64_t maxTokens);
};

} // namespace velloria::gateway
