/*
 * Tests the request-handling helpers by tables of inputs and expected results. FormDecoder pulls a
 * field from a url-encoded body, and PromptRules refuses unusable prompts. RequestRouter maps
 * method and target to an endpoint, and ChatRequestRewriter rebuilds a client's chat request with
 * the configured model, a token cap and only the keys and fields it accepts. UpstreamAnswer reads
 * the provider's replies. Each failing expectation prints the input that caused it.
 */
#include "chat_request.h"
#include "form_decoder.h"
#include "prompt_rules.h"
#include "request_router.h"
#include "upstream_answer.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace velloria::gateway {
namespace {

namespace json = boost::json;

// The first prompt field wins over later ones, and + becomes a space. Percent escapes are decoded
// in names as well as values, and a field with no = is empty. A missing field or an incomplete or
// non-hex escape fails the whole decode.
TEST(FormDecoder, DecodesThePromptField)
{
    const struct {
        const char *body;
        std::optional<std::string> prompt;
    } cases[] = {
        {"prompt=Hello%20world", "Hello world"},
        {"prompt=1+1", "1 1"},
        {"prompt=1%2B1%26x%3Dy%25", "1+1&x=y%"},
        {"prompt=%C3%A9%F0%9F%8E%89", "\xc3\xa9\xf0\x9f\x8e\x89"},
        {"other=1&prompt=second&prompt=third", "second"},
        {"prompt=", ""},
        {"prompt", ""},
        {"pro%6Dpt=named", "named"},
        {"", std::nullopt},
        {"prompts=x", std::nullopt},
        {"prompt=%4", std::nullopt},
        {"prompt=%zz", std::nullopt},
        {"prompt=abc%", std::nullopt},
    };
    for (const auto &c : cases) {
        // field returns the value on success, or an error when the field is absent or the body is
        // malformed.
        const Result<std::string> prompt = FormDecoder::field(c.body, "prompt");
        EXPECT_EQ(bool(prompt), c.prompt.has_value()) << c.body;
        if (prompt && c.prompt) {
            EXPECT_EQ(*prompt, *c.prompt) << c.body;
        }
    }
}

// Length counts characters, not bytes: 4000 two-byte characters pass while 4001 ASCII ones fail.
// Whitespace alone counts as empty, and malformed or truncated sequences are refused. Blocked
// words apply only to picture prompts: the same text passes as a text prompt.
TEST(PromptRules, RefusesBlankLongNonUtf8AndBlockedWords)
{
    const std::string longest(4000, 'a');
    std::string longestAccented;
    for (int i = 0; i < 4000; ++i)
        longestAccented += "\xc3\xa9";
    const struct {
        std::string prompt;
        bool picture;
        const char *refusal; // nullptr: accepted
    } cases[] = {
        {"Write a poem", false, nullptr},
        {"", false, "the prompt is empty"},
        {" \t\r\n", true, "the prompt is empty"},
        {longest, false, nullptr},
        {longestAccented, false, nullptr},
        {longest + "b", false, "the prompt is longer than 4000 characters"},
        {"\xff\xfe", false, "the prompt is not UTF-8 text"},
        {"\xc0\xaf", false, "the prompt is not UTF-8 text"},
        {"\xed\xa0\x80", false, "the prompt is not UTF-8 text"},
        {"caf\xc3", false, "the prompt is not UTF-8 text"},
        {"Sussex garden party", false, nullptr},
        {"Sussex garden party", true, "the prompt contains a blocked word"},
        {"PORN", true, "the prompt contains a blocked word"},
        {"A wedding in spring", true, nullptr},
    };
    for (const auto &c : cases) {
        // nullopt means accepted, otherwise the message to send back. Only the first 40 bytes of a
        // prompt are printed, since some cases are 4000 bytes or more.
        const std::optional<std::string> refusal = PromptRules::refusal(c.prompt, c.picture);
        if (c.refusal) {
            EXPECT_EQ(refusal, c.refusal) << c.prompt.substr(0, 40);
        } else {
            EXPECT_EQ(refusal, std::nullopt) << c.prompt.substr(0, 40);
        }
    }
}

// HEAD is allowed wherever GET is. A wrong method still finds its endpoint, with methodAllowed
// false. The query string is dropped from path. Only an image name like name matches Image; ..,
// capitals, a trailing slash or an empty target give NotFound with the raw target as path.
TEST(RequestRouter, MapsMethodsAndPaths)
{
    const std::string name = "0123456789abcdef0123456789abcdef.png";
    const struct {
        const char *method;
        std::string target;
        Endpoint endpoint;
        bool allowed;
        std::string path;
    } cases[] = {
        {"GET", "/config", Endpoint::Config, true, "/config"},
        {"HEAD", "/config", Endpoint::Config, true, "/config"},
        {"POST", "/config", Endpoint::Config, false, "/config"},
        {"POST", "/text?prompt=secret", Endpoint::Text, true, "/text"},
        {"GET", "/text", Endpoint::Text, false, "/text"},
        {"POST", "/generate", Endpoint::Generate, true, "/generate"},
        {"POST", "/v1/chat/completions", Endpoint::ChatCompletions, true, "/v1/chat/completions"},
        {"GET", "/healthz", Endpoint::Health, true, "/healthz"},
        {"GET", "/images/" + name, Endpoint::Image, true, "/images/" + name},
        {"GET", "/images/../gateway.ini", Endpoint::NotFound, true, "/images/../gateway.ini"},
        {"GET", "/images/0123456789ABCDEF0123456789abcdef.png", Endpoint::NotFound, true,
         "/images/0123456789ABCDEF0123456789abcdef.png"},
        {"GET", "/text/", Endpoint::NotFound, true, "/text/"},
        {"GET", "", Endpoint::NotFound, true, ""},
    };
    for (const auto &c : cases) {
        const Route route = RequestRouter::route(c.method, c.target);
        EXPECT_EQ(route.endpoint, c.endpoint) << c.method << " " << c.target;
        EXPECT_EQ(route.methodAllowed, c.allowed) << c.method << " " << c.target;
        EXPECT_EQ(route.path, c.path);
    }
    // For the Image endpoint, imageName holds the name taken from the path.
    EXPECT_EQ(RequestRouter::route("GET", "/images/" + name).imageName, name);
}

// With a cap of 1500, a missing max_tokens is set to 1500. 99999, 2e3 and the largest unsigned
// 64-bit value are lowered to it, and 100 stays. max_completion_tokens is capped the same way
// under its own name.
TEST(ChatRequestRewriter, ReplacesTheModelAndCapsTheTokens)
{
    const struct {
        const char *body;
        const char *key;          // the limit to look at
        std::int64_t expected;
    } cases[] = {
        {R"({"model":"gpt-x","messages":[{"role":"user","content":"hi"}]})", "max_tokens", 1500},
        {R"({"messages":[{"role":"user","content":"hi"}],"max_tokens":99999})", "max_tokens", 1500},
        {R"({"messages":[{"role":"user","content":"hi"}],"max_tokens":100})", "max_tokens", 100},
        {R"({"messages":[{"role":"user","content":"hi"}],"max_tokens":2e3})", "max_tokens", 1500},
        {R"({"messages":[{"role":"user","content":"hi"}],"max_tokens":18446744073709551615})",
         "max_tokens", 1500},
        {R"({"messages":[{"role":"user","content":"hi"}],"max_completion_tokens":5000})",
         "max_completion_tokens", 1500},
    };
    for (const auto &c : cases) {
        const Result<ChatRequest> request = ChatRequestRewriter::rewrite(c.body, "configured", 1500);
        ASSERT_TRUE(request) << c.body << ": " << request.error();
        const json::object sent = json::parse(request->body).as_object();
        EXPECT_EQ(sent.at("model").as_string(), "configured") << c.body;
        EXPECT_EQ(sent.at(c.key).to_number<std::int64_t>(), c.expected) << c.body;
        EXPECT_EQ(sent.at("messages").as_array().size(), 1u);
    }
    // stream true sets streamed, and an allowed key such as temperature is passed on unchanged.
    const Result<ChatRequest> streamed = ChatRequestRewriter::rewrite(
        R"({"messages":[{"role":"user","content":"hi"}],"stream":true,"temperature":0.5})", "m", 10);
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->streamed);
    EXPECT_EQ(json::parse(streamed->body).at("temperature").as_double(), 0.5);
}

// Refused: empty or non-JSON text, a non-object, missing, empty or non-list messages, a
// non-boolean stream, a non-numeric, zero or fractional max_tokens, and JSON left unterminated.
TEST(ChatRequestRewriter, RefusesMalformedRequests)
{
    for (const char *body : {"", "not json", "[]", "{}", R"({"messages":[]})", R"({"messages":"hi"})",
                             R"({"messages":[{}],"stream":"yes"})", R"({"messages":[{}],"max_tokens":"9"})",
                             R"({"messages":[{}],"max_tokens":0})", R"({"messages":[{}],"max_tokens":1.5})",
                             R"({"messages":[{}])"}) {
        const Result<ChatRequest> request = ChatRequestRewriter::rewrite(body, "m", 10);
        ASSERT_FALSE(request) << body;
        EXPECT_FALSE(request.error().empty()) << body;
    }
}

// What is passed on of a request with one user message and `extra` keys.
std::string passedOn(const std::string &extra)
{
    const std::string body = R"({"messages":[{"role":"user","content":"hi"}])" + extra + "}";
    const Result<ChatRequest> request = ChatRequestRewriter::rewrite(body, "m", 100);
    return request ? request->body : "refused: " + request.error();
}

// Unknown keys such as user, logit_bias and response_format are dropped. n of 1, empty tools and
// tool_choice none are accepted but not passed on. Output order is fixed by the rewriter: model,
// messages, stream, stream_options, temperature, top_p, the penalties, the token cap, stop, seed.
// Whole-valued doubles become integers (4e3 gives 4000, 1e2 gives 100), while 1.5 is written back
// as 1.5E0. stream_options keeps only include_usage, and with stream false both keys are dropped.
TEST(ChatRequestRewriter, PassesOnOnlyTheAllowedKeysAndMessageFields)
{
    const std::string hi = R"("messages":[{"role":"user","content":"hi"}])";
    const struct {
        std::string extra;
        std::string sent;
    } cases[] = {
        {R"(,"user":"u1","logit_bias":{"50256":-100},"response_format":{"type":"json_object"},"n":1)",
         R"({"model":"m",)" + hi + R"(,"max_tokens":100})"},
        {R"(,"temperature":2,"top_p":0,"presence_penalty":-2,"frequency_penalty":1.5,"seed":-9223372036854775808)",
         R"({"model":"m",)" + hi + R"(,"temperature":2,"top_p":0,"presence_penalty":-2,"frequency_penalty":1.5E0,)"
         R"("max_tokens":100,"seed":-9223372036854775808})"},
        {R"(,"stop":["a","b","c","d"],"seed":4e3,"tools":[],"tool_choice":"none")",
         R"({"model":"m",)" + hi + R"(,"max_tokens":100,"stop":["a","b","c","d"],"seed":4000})"},
        {R"(,"stream":true,"stream_options":{"include_usage":true,"other":1})",
         R"({"model":"m",)" + hi + R"(,"stream":true,"stream_options":{"include_usage":true},"max_tokens":100})"},
        {R"(,"stream":false,"stream_options":{"include_usage":true})",
         R"({"model":"m",)" + hi + R"(,"max_tokens":100})"},
        {R"(,"max_completion_tokens":1e2,"stop":"x")",
         R"({"model":"m",)" + hi + R"(,"max_completion_tokens":100,"stop":"x"})"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passedOn(c.extra), c.sent) << c.extra;

    // Messages keep only role, content and name, and text parts only type and text. tool_calls and
    // cache are dropped.
    const Result<ChatRequest> messages = ChatRequestRewriter::rewrite(
        R"({"messages":[{"role":"developer","content":"Be brief","name":"rules","tool_calls":[1]},)"
        R"({"role":"assistant","content":[{"type":"text","text":"a","cache":1},{"type":"text","text":"b"}]}]})",
        "m", 100);
    ASSERT_TRUE(messages) << messages.error();
    EXPECT_EQ(json::parse(messages->body).at("messages"),
              json::parse(R"([{"role":"developer","content":"Be brief","name":"rules"},)"
                          R"({"role":"assistant","content":[{"type":"text","text":"a"},{"type":"text","text":"b"}]}])"));
}

// Each refusal names the key and its allowed range. Unlike the largest unsigned integer, which is
// capped, 1e300 and 2^63 written as a double are refused for max_tokens. 2^63-1 written as a
// double is refused for seed, since the nearest double is 2^63. n must be exactly 1, and tools is
// refused once it is not empty.
TEST(ChatRequestRewriter, RefusesWhatItDoesNotOfferAndNumbersOutOfRange)
{
    const struct {
        std::string extra;
        const char *error;
    } cases[] = {
        {R"(,"max_tokens":1e300)", "\"max_tokens\" must be a positive whole number"},
        {R"(,"max_completion_tokens":-1e300)", "\"max_completion_tokens\" must be a positive whole number"},
        {R"(,"max_tokens":9223372036854775808.0)", "\"max_tokens\" must be a positive whole number"},
        {R"(,"seed":9223372036854775807.0)", "\"seed\" must be a whole number from -2^63 to 2^63-1"},
        {R"(,"seed":18446744073709551615)", "\"seed\" must be a whole number from -2^63 to 2^63-1"},
        {R"(,"seed":1.5)", "\"seed\" must be a whole number from -2^63 to 2^63-1"},
        {R"(,"temperature":2.01)", "\"temperature\" must be a number from 0 to 2"},
        {R"(,"temperature":"1")", "\"temperature\" must be a number from 0 to 2"},
        {R"(,"top_p":-1e-9)", "\"top_p\" must be a number from 0 to 1"},
        {R"(,"presence_penalty":1e300)", "\"presence_penalty\" must be a number from -2 to 2"},
        {R"(,"frequency_penalty":-3)", "\"frequency_penalty\" must be a number from -2 to 2"},
        {R"(,"stop":["a","b","c","d","e"])", "\"stop\" must be a string or a list of up to 4 strings"},
        {R"(,"stop":[1])", "\"stop\" must be a string or a list of up to 4 strings"},
        {R"(,"n":2)", "\"n\" must be 1: this service gives one answer a request"},
        {R"(,"n":1e300)", "\"n\" must be 1: this service gives one answer a request"},
        {R"(,"tools":[{"type":"function"}])", "\"tools\" is not supported: this service answers with text only"},
        {R"(,"tool_choice":"auto")", "\"tool_choice\" is not supported: this service answers with text only"},
        {R"(,"functions":[{"name":"f"}])", "\"functions\" is not supported: this service answers with text only"},
        {R"(,"stream_options":true)", "\"stream_options\" must be {\"include_usage\": true or false}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passedOn(c.extra), std::string("refused: ") + c.error) << c.extra;

    // Messages are checked in order, and each error is prefixed with the failing message's index.
    const struct {
        const char *message;
        const char *error;
    } messages[] = {
        {R"("hi")", "message 0 is not an object"},
        {R"({"role":"tool","content":"x"})", "message 0: \"role\" must be one of system, user, assistant, developer"},
        {R"({"content":"x"})", "message 0: \"role\" must be one of system, user, assistant, developer"},
        {R"({"role":"user"})", "message 0: \"content\" must be a string or a list of text parts"},
        {R"({"role":"user","content":null})", "message 0: \"content\" must be a string or a list of text parts"},
        {R"({"role":"user","content":[{"type":"image_url","image_url":{"url":"http://10.0.0.1/"}}]})",
         "message 0: only text content parts are taken ({\"type\":\"text\",\"text\":\"...\"})"},
        {R"({"role":"user","content":[{"type":"text","text":5}]})", "message 0: a text part needs a string \"text\""},
        {R"({"role":"user","content":"x","name":5})", "message 0: \"name\" must be a string"},
    };
    for (const auto &m : messages) {
        const Result<ChatRequest> request =
            ChatRequestRewriter::rewrite(std::string(R"({"messages":[)") + m.message + "]}", "m", 10);
        ASSERT_FALSE(request) << m.message;
        EXPECT_EQ(request.error(), m.error);
    }
}

// chatText takes the content of the first choice, with JSON escapes decoded, and fails on no
// choices, null content or non-JSON. picture takes either inlined b64_json or a url. It refuses an
// empty list, a file url, invalid base64, and decoded data over the size given as its second
// argument, here 8 bytes. errorMessage accepts an object with a message or a plain string, gives
// empty for non-JSON, and cuts long messages to 300 characters.
TEST(UpstreamAnswer, ReadsChatTextPicturesAndErrors)
{
    EXPECT_EQ(*UpstreamAnswer::chatText(R"({"choices":[{"message":{"content":"Hi \u00e9"}}]})"), "Hi \xc3\xa9");
    EXPECT_FALSE(UpstreamAnswer::chatText(R"({"choices":[]})"));
    EXPECT_FALSE(UpstreamAnswer::chatText(R"({"choices":[{"message":{"content":null}}]})"));
    EXPECT_FALSE(UpstreamAnswer::chatText("<html>"));

    const Result<GeneratedPicture> inlined = UpstreamAnswer::picture(R"({"data":[{"b64_json":"aGk="}]})", 100);
    ASSERT_TRUE(inlined);
    EXPECT_EQ(inlined->bytes, "hi");
    const Result<GeneratedPicture> linked = UpstreamAnswer::picture(R"({"data":[{"url":"https://cdn/x.png"}]})", 100);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->url, "https://cdn/x.png");
    for (const char *bad : {R"({"data":[]})", R"({"data":[{"url":"file:///etc/passwd"}]})",
                            R"({"data":[{"b64_json":"!!"}]})", R"({"data":[{"b64_json":"aGVsbG8gd29ybGQ="}]})"})
        EXPECT_FALSE(UpstreamAnswer::picture(bad, 8)) << bad;

    EXPECT_EQ(UpstreamAnswer::errorMessage(R"({"error":{"message":"quota"}})"), "quota");
    EXPECT_EQ(UpstreamAnswer::errorMessage(R"({"error":"plain"})"), "plain");
    EXPECT_EQ(UpstreamAnswer::errorMessage("<html>"), "");
    EXPECT_EQ(UpstreamAnswer::errorMessage(R"({"error":{"message":")" + std::string(1000, 'x') + "\"}}").size(), 300u);
}

// Padding is optional and extra trailing = are accepted. A lone leftover character, a space or a
// newline fails. The second argument caps the decoded size, so abc's 3 bytes exceed a cap of 2.
TEST(UpstreamAnswer, DecodesBase64Strictly)
{
    const struct {
        const char *text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", ""}, {"YQ==", "a"}, {"YQ", "a"}, {"YWI=", "ab"}, {"YWJj", "abc"},
        {"Y", std::nullopt}, {"YW J", std::nullopt}, {"YW\nJj", std::nullopt}, {"YWJj====", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpstreamAnswer::base64Decode(c.text, 100), c.bytes) << c.text;
    EXPECT_EQ(UpstreamAnswer::base64Decode("YWJj", 2), std::nullopt);
}

TEST(JsonError, EscapesTheMessage)
{
    // Quotes and the newline are escaped, so the result parses as JSON.
    EXPECT_EQ(jsonError("a \"quoted\"\nline"), R"({"error":"a \"quoted\"\nline"})");
}

} // namespace
} // namespace velloria::gateway
