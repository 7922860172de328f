#pragma once

#include "result.h"

#include <string>
#include <string_view>

namespace velloria::gateway {

// A generated picture as the provider gave it: its bytes, or an address to fetch them from.
struct GeneratedPicture {
    std::string bytes;
    std::string url;
};

// Reads the provider's OpenAI-style answers.
class UpstreamAnswer {
public:
    // choices[0].message.content of a chat completion.
    static Result<std::string> chatText(std::string_view body);
    // data[0].b64_json or data[0].url of an image generation (decoded bytes at most maxBytes).
    static Result<GeneratedPicture> picture(std::string_view body, std::size_t maxBytes);
    // error.message of an error answer (at most 300 bytes), or the empty text.
    static std::string errorMessage(std::string_view body);
    // Strict base64 (padding optional, no other characters); nullopt when not base64 or too long.
    static std::optional<std::string> base64Decode(std::string_view text, std::size_t maxBytes);
};

// {"error": message} as JSON.
std::string jsonError(std::string_view message);

} // namespace velloria::gateway
