#pragma once

#include "result.h"

#include <string>
#include <string_view>

namespace velloria::gateway {

// Reads one field of an application/x-www-form-urlencoded body ("prompt=Hello%20there").
class FormDecoder {
public:
    // The first field of that name, decoded ('+' is a space, %XX a byte); a failure when the
    // field is missing or the body is not well-formed.
    static Result<std::string> field(std::string_view body, std::string_view name);
    // %XX sequences and '+' decoded; a failure on a '%' without two hex digits.
    static Result<std::string> decode(std::string_view encoded);
};

} // namespace velloria::gateway
