#include "chat_request.h"

#include <boost/json.hpp>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

// A whole number from a JSON value, as providers accept for token limits.
std::optional<std::int64_t> wholeNumber(const json::value &value)
{
    if (value.is_int64())
        return value.get_int64();
    if (value.is_uint64())
        return INT64_MAX;
    if (value.is_double()) {
        const double d = value.get_double();
        if (d == double(std::int64_t(d)) && d >= -9e18 && d <= 9e18)
            return std::int64_t(d);
    }
    return std::nullopt;
}

} // namespace

Result<ChatRequest> ChatRequestRewriter::rewrite(std::string_view body, const std::string &model,
                                                 std::int64_t maxTokens)
{
    using Failure = Result<ChatRequest>;
    std::error_code error;
    json::parse_options options;
    options.max_depth = 64;
    json::value value = json::parse(json::string_view(body.data(), body.size()), error, {}, options);
    if (error)
        return Failure::failure("the request is not JSON: " + error.message());
    json::object *request = value.if_object();
    if (!request)
        return Failure::failure("the request is not a JSON object");
    const json::value *messages = request->if_contains("messages");
    if (!messages || !messages->is_array() || messages->get_array().empty())
        return Failure::failure("\"messages\" must be a list of messages");

    ChatRequest out;
    if (const json::value *stream = request->if_contains("stream")) {
        if (!stream->is_bool() && !stream->is_null())
            return Failure::failure("\"stream\" must be true or false");
        out.streamed = stream->is_bool() && stream->get_bool();
    }
    (*request)["model"] = model;
    bool limited = false;
    for (const char *key : {"max_tokens", "max_completion_tokens"}) {
        json::value *limit = request->if_contains(key);
        if (!limit || limit->is_null())
            continue;
        const std::optional<std::int64_t> asked = wholeNumber(*limit);
        if (!asked || *asked < 1)
            return Failure::failure(std::string("\"") + key + "\" must be a positive whole number");
        *limit = std::min(*asked, maxTokens);
        limited = true;
    }
    if (!limited)
        (*request)["max_tokens"] = maxTokens;
    out.body = json::serialize(value);
    return out;
}

std::string ChatRequestRewriter::forPrompt(const std::string &prompt, const std::string &model,
                                           std::int64_t maxTokens)
{
    json::object request;
    request["model"] = model;
    request["messages"] = json::array{json::object{{"role", "user"}, {"content", prompt}}};
    request["max_tokens"] = maxTokens;
    return json::serialize(request);
}

} // namespace velloria::gateway
