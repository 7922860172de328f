/*
 * Pulls the parts the gateway needs out of a provider's JSON answer: the first choice's message
 * text, the first generated picture as decoded bytes or an http(s) address, and an error message.
 * Each reader parses the whole body with parsed. It turns a missing or wrongly typed part into a
 * failure with a short text instead of throwing. base64Decode is the strict decoder that picture
 * relies on, and jsonError builds the gateway's own error body.
 */
#include "upstream_answer.h"

#include "gateway_config.h"

#include <boost/json.hpp>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

// Uses the error_code form of parse, so a malformed body gives nullopt instead of an exception.
std::optional<json::value> parsed(std::string_view body)
{
    std::error_code error;
    json::value value = json::parse(json::string_view(body.data(), body.size()), error);
    if (error)
        return std::nullopt;
    return value;
}

// The first element of the list under `key` when it is an object.
const json::object *firstOf(const json::value &value, const char *key)
{
    const json::object *object = value.if_object();
    const json::value *list = object ? object->if_contains(key) : nullptr;
    // An empty list, a missing key or a value that is not a list gives null, as does a first
    // element that is not an object; every caller treats null as missing.
    if (!list || !list->is_array() || list->get_array().empty())
        return nullptr;
    return list->get_array().front().if_object();
}

// Gives the standard base64 alphabet's value for one character. It returns -1 for anything else,
// including '=', '-', '_' and whitespace, which makes the decoder refuse them.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

Result<std::string> UpstreamAnswer::chatText(std::string_view body)
{
    const std::optional<json::value> value = parsed(body);
    if (!value)
        return Result<std::string>::failure("the provider's answer is not JSON");
    const json::object *choice = firstOf(*value, "choices");
    const json::value *message = choice ? choice->if_contains("message") : nullptr;
    const json::value *content =
        message && message->is_object() ? message->get_object().if_contains("content") : nullptr;
    if (!content || !content->is_string())
        return Result<std::string>::failure("the provider's answer holds no message text");
    return std::string(content->get_string());
}

Result<GeneratedPicture> UpstreamAnswer::picture(std::string_view body, std::size_t maxBytes)
{
    using Failure = Result<GeneratedPicture>;
    const std::optional<json::value> value = parsed(body);
    if (!value)
        return Failure::failure("the provider's answer is not JSON");
    const json::object *item = firstOf(*value, "data");
    if (!item)
        return Failure::failure("the provider's answer holds no picture");
    GeneratedPicture picture;
    // b64_json wins when both keys are present. A b64_json that is present but not a string falls
    // through to url.
    if (const json::value *b64 = item->if_contains("b64_json"); b64 && b64->is_string()) {
        const json::string &text = b64->get_string();
        std::optional<std::string> bytes = base64Decode({text.data(), text.size()}, maxBytes);
        if (!bytes)
            return Failure::failure("the provider's picture is not base64 or too large");
        picture.bytes = std::move(*bytes);
        return picture;
    }
    if (const json::value *url = item->if_contains("url"); url && url->is_string()) {
        picture.url = std::string(url->get_string());
        if (!isHttpAddress(picture.url))
            return Failure::failure("the provider's picture address is not http(s)");
        return picture;
    }
    return Failure::failure("the provider's answer holds no picture");
}

std::string UpstreamAnswer::errorMessage(std::string_view body)
{
    const std::optional<json::value> value = parsed(body);
    const json::object *object = value ? value->if_object() : nullptr;
    const json::value *error = object ? object->if_contains("error") : nullptr;
    std::string message;
    // error may be a plain string or an object holding message; any other shape leaves the empty
    // text.
    if (error && error->is_string())
        message = std::string(error->get_string());
    else if (error && error->is_object()) {
        if (const json::value *m = error->get_object().if_contains("message"); m && m->is_string())
            message = std::string(m->get_string());
    }
    // The cut is counted in bytes, not characters.
    if (message.size() > 300)
        message.resize(300);
    return message;
}

std::optional<std::string> UpstreamAnswer::base64Decode(std::string_view text, std::size_t maxBytes)
{
    // Any number of trailing '=' are dropped. An '=' anywhere else fails in the loop below.
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // A leftover of one character cannot hold a whole byte. The size test is an early estimate: 12
    // characters give 9 bytes, so with maxBytes 8 the text is refused before any decoding.
    if (text.size() % 4 == 1 || text.size() / 4 * 3 > maxBytes)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = base64Value(c);
        if (v < 0)
            return std::nullopt;
        // Each character adds 6 bits, and a byte is taken whenever 8 are there. At most 12 bits
        // wait at once, and the 24-bit mask keeps the shifts from growing the buffer. Four
        // characters give 3 bytes, and a last 2 or 3 give 1 or 2, with their spare low bits
        // dropped.
        buffer = (buffer << 6 | unsigned(v)) & 0xffffff;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char(buffer >> bits & 0xff);
        }
    }
    // Catches the last partial group that the estimate left out: 11 characters give 8 bytes, while
    // the estimate counted 6.
    if (out.size() > maxBytes)
        return std::nullopt;
    return out;
}

std::string jsonError(std::string_view message)
{
    // Serializing escapes the message, so quotes or control characters in it still give valid
    // JSON.
    return json::serialize(json::object{{"error", json::string_view(message.data(), message.size())}});
}

} // namespace velloria::gateway
