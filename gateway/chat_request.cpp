/*
 * Checks a client's chat completion body and builds a new JSON object for the provider from only
 * the keys it knows. The first bad value refuses the whole request with a message that names it.
 * Tools and "n" are checked before the messages, then messages, streaming, sampling ranges, token
 * limits, stop and seed, in that order. The helpers return an empty string when a value is fine
 * and a reason when it is not, so rewrite stops at the first reason. forPrompt builds the
 * one-message body without any checks.
 */
#include "chat_request.h"

#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

using Failure = Result<ChatRequest>;

// -2^63 and 2^63 as doubles: a double in [kLowest, kBeyond) converts to int64 exactly.
constexpr double kLowest = -9223372036854775808.0;
constexpr double kBeyond = 9223372036854775808.0;

std::string quoted(std::string_view key)
{
    // Appended piece by piece: GCC 12 warns falsely about "literal" + std::string at -O3.
    std::string out(1, '"');
    out += key;
    out += '"';
    return out;
}

// A whole number in the range of int64; a uint64 beyond it is `beyond` (nullopt: refused).
std::optional<std::int64_t> wholeNumber(const json::value &value, std::optional<std::int64_t> beyond)
{
    // An int64 is taken as it is, negative values included; callers check the range they need.
    if (value.is_int64())
        return value.get_int64();
    // Boost.JSON stores a non-negative integer as uint64 only when it is too large for int64, so
    // the caller chooses: "n" and "seed" refuse it, and the token limits treat it as above every
    // cap.
    if (value.is_uint64())
        return beyond;
    // A whole double such as 2.0 or 1e3 counts as 2 or 1000; 2.5 gives nullopt.
    if (value.is_double()) {
        const double d = value.get_double();
        // Checked before converting: a double outside int64's range has no defined conversion.
        if (d >= kLowest && d < kBeyond && d == std::floor(d))
            return std::int64_t(d);
    }
    return std::nullopt;
}

bool numberIn(const json::value &value, double low, double high)
{
    if (!value.is_number())
        return false;
    // The bounds are inclusive: a temperature of 2 passes, and 2.01 is refused.
    const double d = value.to_number<double>();
    return d >= low && d <= high;
}

// Checks a client's message and writes what is passed on of it; empty when it is fine, else why not.
std::string copyMessage(const json::value &value, std::size_t index, json::array &out)
{
    // The index is zero-based as rewrite passes it, so the first message is reported as "message
    // 0".
    const std::string which = "message " + std::to_string(index);
    const json::object *message = value.if_object();
    if (!message)
        return which + " is not an object";
    static constexpr std::array<std::string_view, 4> roles{"system", "user", "assistant", "developer"};
    const json::value *role = message->if_contains("role");
    if (!role || !role->is_string()
        || std::find(roles.begin(), roles.end(), std::string_view(role->get_string())) == roles.end())
        return which + ": \"role\" must be one of system, user, assistant, developer";
    // The copy starts with the role alone. Only content and name are added after it, so any other
    // key in the client's message is left out.
    json::object copy{{"role", *role}};
    const json::value *content = message->if_contains("content");
    if (content && content->is_string()) {
        copy["content"] = *content;
    } else if (content && content->is_array()) {
        json::array parts;
        // An empty list passes this loop and is copied as an empty content list.
        for (const json::value &part : content->get_array()) {
            const json::object *p = part.if_object();
            const json::value *type = p ? p->if_contains("type") : nullptr;
            if (!type || !type->is_string() || type->get_string() != "text")
                return which + ": only text content parts are taken ({\"type\":\"text\",\"text\":\"...\"})";
            const json::value *text = p->if_contains("text");
            if (!text || !text->is_string())
                return which + ": a text part needs a string \"text\"";
            // Each part is rebuilt from its type and text only, so any other key in a part is
            // dropped.
            parts.push_back(json::object{{"type", "text"}, {"text", *text}});
        }
        copy["content"] = std::move(parts);
    } else {
        return which + ": \"content\" must be a string or a list of text parts";
    }
    // A null name counts as absent.
    if (const json::value *name = message->if_contains("name"); name && !name->is_null()) {
        if (!name->is_string())
            return which + ": \"name\" must be a string";
        copy["name"] = *name;
    }
    // The message is added only after every check has passed, so a refusal leaves nothing half
    // copied.
    out.push_back(std::move(copy));
    return {};
}

std::string copyStop(const json::value &stop, json::object &out)
{
    if (stop.is_string()) {
        out["stop"] = stop;
        return {};
    }
    const json::array *list = stop.if_array();
    // An empty list passes the checks and is copied as it is.
    if (!list || list->size() > 4)
        return "\"stop\" must be a string or a list of up to 4 strings";
    for (const json::value &item : *list) {
        if (!item.is_string())
            return "\"stop\" must be a string or a list of up to 4 strings";
    }
    out["stop"] = stop;
    return {};
}

// A key that asks for what the gateway does not offer, present with a value that means it.
bool asksFor(const json::object &request, std::string_view key)
{
    const json::value *value = request.if_contains(key);
    // Null, an empty list and the string "none" mean "not asked". Any other value counts as
    // asking, even false or an empty object. For example, "tool_choice":"none" passes, while
    // "tools":{} is refused.
    if (!value || value->is_null())
        return false;
    if (const json::array *list = value->if_array())
        return !list->empty();
    return !(value->is_string() && value->get_string() == "none");
}

} // namespace

Result<ChatRequest> ChatRequestRewriter::rewrite(std::string_view body, const std::string &model,
                                                 std::int64_t maxTokens)
{
    std::error_code error;
    json::parse_options options;
    // Nesting deeper than 64 is a parse error and is reported as "not JSON".
    options.max_depth = 64;
    const json::value value = json::parse(json::string_view(body.data(), body.size()), error, {}, options);
    if (error)
        return Failure::failure("the request is not JSON: " + error.message());
    const json::object *request = value.if_object();
    if (!request)
        return Failure::failure("the request is not a JSON object");

    // Checked before the messages, so a request that asks for tools and also has broken messages
    // is refused over the tools.
    for (const char *key : {"tools", "tool_choice", "functions", "function_call"}) {
        if (asksFor(*request, key))
            return Failure::failure(quoted(key) + " is not supported: this service answers with text only");
    }
    if (const json::value *n = request->if_contains("n"); n && !n->is_null()) {
        // Only the value 1 passes, written as 1 or 1.0. A string "1", 2 or a uint64 gives a value
        // other than 1 and is refused.
        if (wholeNumber(*n, std::nullopt) != 1)
            return Failure::failure("\"n\" must be 1: this service gives one answer a request");
    }

    json::object out;
    // The client's own "model" is never read.
    out["model"] = model;
    const json::value *messages = request->if_contains("messages");
    if (!messages || !messages->is_array() || messages->get_array().empty())
        return Failure::failure("\"messages\" must be a list of messages");
    json::array copied;
    for (std::size_t i = 0; i < messages->get_array().size(); ++i) {
        if (std::string refusal = copyMessage(messages->get_array()[i], i, copied); !refusal.empty())
            return Failure::failure(std::move(refusal));
    }
    out["messages"] = std::move(copied);

    ChatRequest rewritten;
    // When "stream" is absent or null, streamed stays false and no "stream" key is sent.
    if (const json::value *stream = request->if_contains("stream")) {
        if (!stream->is_bool() && !stream->is_null())
            return Failure::failure("\"stream\" must be true or false");
        rewritten.streamed = stream->is_bool() && stream->get_bool();
        if (rewritten.streamed)
            out["stream"] = true;
    }
    // Client libraries ask for the usage figures this way; providers refuse it without streaming.
    if (const json::value *streamOptions = request->if_contains("stream_options");
        streamOptions && !streamOptions->is_null()) {
        const json::object *o = streamOptions->if_object();
        const json::value *usage = o ? o->if_contains("include_usage") : nullptr;
        if (!o || (usage && !usage->is_bool() && !usage->is_null()))
            return Failure::failure("\"stream_options\" must be {\"include_usage\": true or false}");
        // include_usage is checked either way but passed on only for a streamed request, and only
        // as a bool.
        if (rewritten.streamed && usage && usage->is_bool())
            out["stream_options"] = json::object{{"include_usage", *usage}};
    }

    const struct {
        const char *key;
        double low;
        double high;
        const char *said;
    } ranges[] = {{"temperature", 0, 2, "from 0 to 2"},
                  {"top_p", 0, 1, "from 0 to 1"},
                  {"presence_penalty", -2, 2, "from -2 to 2"},
                  {"frequency_penalty", -2, 2, "from -2 to 2"}};
    for (const auto &range : ranges) {
        const json::value *v = request->if_contains(range.key);
        // An absent or null setting is skipped, so the provider uses its own default.
        if (!v || v->is_null())
            continue;
        if (!numberIn(*v, range.low, range.high))
            return Failure::failure(quoted(range.key) + " must be a number " + range.said);
        // Copied as the client wrote it, integer or double.
        out[range.key] = *v;
    }

    bool limited = false;
    // Both keys may be given. Each is capped on its own and both are sent, e.g. max_tokens 100000
    // with a maxTokens of 4096 goes out as 4096.
    for (const char *key : {"max_tokens", "max_completion_tokens"}) {
        const json::value *limit = request->if_contains(key);
        if (!limit || limit->is_null())
            continue;
        // A uint64 is a whole number above every cap.
        const std::optional<std::int64_t> asked = wholeNumber(*limit, std::numeric_limits<std::int64_t>::max());
        if (!asked || *asked < 1)
            return Failure::failure(quoted(key) + " must be a positive whole number");
        out[key] = std::min(*asked, maxTokens);
        limited = true;
    }
    // A client that gave neither limit still gets the configured cap.
    if (!limited)
        out["max_tokens"] = maxTokens;

    if (const json::value *stop = request->if_contains("stop"); stop && !stop->is_null()) {
        if (std::string refusal = copyStop(*stop, out); !refusal.empty())
            return Failure::failure(std::move(refusal));
    }
    if (const json::value *seed = request->if_contains("seed"); seed && !seed->is_null()) {
        // A whole double such as 3.0 goes out as the integer 3.
        const std::optional<std::int64_t> whole = wholeNumber(*seed, std::nullopt);
        if (!whole)
            return Failure::failure("\"seed\" must be a whole number from -2^63 to 2^63-1");
        out["seed"] = *whole;
    }
    rewritten.body = json::serialize(out);
    return rewritten;
}

std::string ChatRequestRewriter::forPrompt(const std::string &prompt, const std::string &model,
                                           std::int64_t maxTokens)
{
    json::object request;
    request["model"] = model;
    // Nothing here is checked: the prompt, model and maxTokens are written as given.
    request["messages"] = json::array{json::object{{"role", "user"}, {"content", prompt}}};
    request["max_tokens"] = maxTokens;
    return json::serialize(request);
}

} // namespace velloria::gateway
