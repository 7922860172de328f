#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velloria::gateway {

// What a prompt sent to /text or /generate must be: UTF-8 text, not blank, at most
// kMaxCharacters characters, and for pictures free of the invitation generator's blocked words.
class PromptRules {
public:
    static constexpr std::size_t kMaxCharacters = 4000;

    // Why the prompt is refused, or nullopt when it may be sent on.
    static std::optional<std::string> refusal(std::string_view prompt, bool forPicture);
    // The number of characters of valid UTF-8 text, nullopt for anything else.
    static std::optional<std::size_t> utf8Length(std::string_view text);
};

} // namespace velloria::gateway
