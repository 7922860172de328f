/*
 * Builds the JSON body of an error answer: paths outside /v1/ get jsonError's flat form, while
 * /v1/ paths get an error object whose type and code kindOf picks from the status.
 */
#include "error_body.h"

#include "upstream_answer.h"

#include <boost/json.hpp>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

struct Kind {
    const char *type;
    // Null when the status says it all.
    const char *code;
};

Kind kindOf(unsigned status)
{
    switch (status) {
    case 401: return {"invalid_request_error", "invalid_api_key"};
    case 403: return {"permission_error", nullptr};
    case 404: return {"invalid_request_error", "not_found"};
    case 413: return {"invalid_request_error", "request_too_large"};
    case 429: return {"rate_limit_error", "rate_limit_exceeded"};
    case 502:
    case 504: return {"upstream_error", nullptr};
    case 503: return {"server_error", "overloaded"};
    // Any other status falls back by class with a null code: 500 gives server_error, 418 gives
    // invalid_request_error.
    default: return {status >= 500 ? "server_error" : "invalid_request_error", nullptr};
    }
}

} // namespace

std::string errorBody(std::string_view path, unsigned status, std::string_view message)
{
    if (path.substr(0, 4) != "/v1/")
        return jsonError(message);
    const Kind kind = kindOf(status);
    json::object error{{"message", json::string_view(message.data(), message.size())}, {"type", kind.type}};
    // A kind without a code writes "code": null rather than leaving the key out.
    error["code"] = kind.code ? json::value(kind.code) : json::value(nullptr);
    return json::serialize(json::object{{"error", std::move(error)}});
}

} // namespace velloria::gateway
