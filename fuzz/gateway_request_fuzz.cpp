// Any bytes through the gateway's readers of outside input: as an HTTP request (with the
// gateway's limits) whose target is routed and whose body is read as a form and as a chat
// request; as a provider's event stream cut at a chosen byte; as a provider's answers; and as
// a configuration file. Each reader must give the same result however its input is cut, and
// what the gateway sends on must hold what it promises.
#include "chat_request.h"
#include "form_decoder.h"
#include "gateway_config.h"
#include "ini_file.h"
#include "prompt_rules.h"
#include "request_router.h"
#include "sse_splitter.h"
#include "stream_end.h"
#include "upstream_answer.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace velloria::gateway;
namespace http = boost::beast::http;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string percentEncoded(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

void body(std::string_view bytes)
{
    const Result<std::string> prompt = FormDecoder::field(bytes, "prompt");
    if (prompt) {
        const Result<std::string> again = FormDecoder::field("prompt=" + percentEncoded(*prompt), "prompt");
        check(again && *again == *prompt);
        PromptRules::refusal(*prompt, true);
    }
    const Result<ChatRequest> chat = ChatRequestRewriter::rewrite(bytes, "configured-model", 1500);
    if (chat) {
        const boost::json::object sent = boost::json::parse(chat->body).as_object();
        check(sent.at("model").as_string() == "configured-model");
        for (const char *key : {"max_tokens", "max_completion_tokens"}) {
            if (const auto *limit = sent.if_contains(key); limit && !limit->is_null())
                check(limit->to_number<std::int64_t>() >= 1 && limit->to_number<std::int64_t>() <= 1500);
        }
    }
}

void request(std::string_view bytes)
{
    http::request_parser<http::string_body> parser;
    parser.body_limit(64 * 1024);
    parser.header_limit(16 * 1024);
    boost::beast::error_code error;
    std::size_t used = 0;
    while (!error && !parser.is_done() && used < bytes.size()) {
        const std::size_t n = parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
        if (n == 0 && !error)
            break;
        used += n;
    }
    if (!parser.is_done() || error)
        return;
    const auto &message = parser.get();
    const Route route = RequestRouter::route(message.method_string(), message.target());
    check(route.path.size() <= 200 && route.path.find('?') == std::string::npos);
    if (route.endpoint == Endpoint::Image)
        check(RequestRouter::isImageName(route.imageName));
    check(message.body().size() <= 64 * 1024);
    body(message.body());
}

void stream(std::string_view bytes, std::size_t cut)
{
    SseSplitter whole;
    std::vector<std::string> once;
    const bool wholeOk = whole.feed(bytes, once);
    SseSplitter split;
    std::vector<std::string> twice;
    const bool splitOk = split.feed(bytes.substr(0, cut), twice) && split.feed(bytes.substr(cut), twice);
    check(wholeOk == splitOk);
    if (!wholeOk)
        return;
    check(once == twice && whole.pending() == split.pending());
    std::string joined;
    for (const std::string &event : once) {
        joined += event;
        // Any event is read without fault; "[DONE]" is the whole of the data or nothing.
        check(StreamEnd::of(event) != StreamEnd::Mark::Done || event.find("[DONE]") != std::string::npos);
    }
    check(joined + whole.pending() == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    request(bytes);
    body(bytes);
    stream(bytes, size == 0 ? 0 : data[0] % (size + 1));
    UpstreamAnswer::chatText(bytes);
    UpstreamAnswer::picture(bytes, 1 << 20);
    UpstreamAnswer::errorMessage(bytes);
    PromptRules::refusal(bytes, true);
    if (const Result<IniFile> ini = IniFile::parse(bytes))
        GatewayConfig::fromIni(*ini, [](const std::string &) { return std::nullopt; });
    return 0;
}
