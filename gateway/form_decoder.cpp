/*
 * Decodes form bodies: field() walks the &-separated pairs, decodes each key to compare with the
 * wanted name, and decodes the value of the first match only.
 */
#include "form_decoder.h"

namespace velloria::gateway {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Result<std::string> FormDecoder::decode(std::string_view encoded)
{
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Each digit is checked against the body's end: "%4" at the end fails, and "%4a" adds
            // the byte 0x4A.
            const int high = i + 1 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
            const int low = i + 2 < encoded.size() ? hexValue(encoded[i + 2]) : -1;
            if (high < 0 || low < 0)
                return Result<std::string>::failure("malformed percent-encoding in the form");
            out += char(high << 4 | low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

Result<std::string> FormDecoder::field(std::string_view body, std::string_view name)
{
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        // With no further '&' the rest is consumed and the loop ends after this pair.
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        const std::size_t equals = pair.find('=');
        const Result<std::string> key = decode(pair.substr(0, equals));
        // A malformed key fails the whole lookup, even before the wanted field is reached.
        if (!key)
            return key;
        if (*key != name)
            continue;
        // A pair without '=' gives an empty value, so "prompt&x=1" yields "" for prompt.
        return decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    }
    return Result<std::string>::failure("the form has no \"" + std::string(name) + "\" field");
}

} // namespace velloria::gateway
