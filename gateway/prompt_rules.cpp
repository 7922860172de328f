/*
 * Checks a prompt before it is sent on. utf8Length walks the bytes, decodes each UTF-8 sequence
 * and counts code points. refusal uses that count, then tests for blankness and length and, for
 * pictures only, looks for blocked words in a copy with ASCII lowered.
 */
#include "prompt_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velloria::gateway {

std::optional<std::size_t> PromptRules::utf8Length(std::string_view text)
{
    std::size_t characters = 0;
    // The character count grows on each turn of the loop, including after the ASCII path's
    // continue.
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        std::size_t length;
        std::uint32_t min;
        std::uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            // Example: "é" is C3 A9. The lead gives length 2 and payload 3, the continuation adds
            // 0x29, so code = 3 << 6 | 0x29 = 0xE9. That is at least min 0x80, so one character is
            // counted.
            length = 2, min = 0x80, code = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3, min = 0x800, code = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4, min = 0x10000, code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xc0) != 0x80)
                return std::nullopt;
            code = code << 6 | (byte(i + k) & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return std::nullopt;
        i += length;
    }
    return characters;
}

std::optional<std::string> PromptRules::refusal(std::string_view prompt, bool forPicture)
{
    // The checks run in this order: invalid bytes are reported before blankness, and blankness
    // before length. An empty prompt counts as blank.
    const std::optional<std::size_t> length = utf8Length(prompt);
    if (!length)
        return "the prompt is not UTF-8 text";
    const bool blank = std::all_of(prompt.begin(), prompt.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
    if (blank)
        return "the prompt is empty";
    if (*length > kMaxCharacters)
        return "the prompt is longer than " + std::to_string(kMaxCharacters) + " characters";
    if (forPicture) {
        std::string lower(prompt);
        // Only ASCII letters are lowered; bytes of multibyte characters pass unchanged.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
        // A plain substring test, as the app's generator screen does: "Essex" is refused too.
        static const std::array<std::string_view, 2> blocked{"sex", "porn"};
        for (const std::string_view word : blocked) {
            if (lower.find(word) != std::string::npos)
                return "the prompt contains a blocked word";
        }
    }
    return std::nullopt;
}

} // namespace velloria::gateway
