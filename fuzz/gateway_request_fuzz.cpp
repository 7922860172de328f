// Any bytes through the gateway's readers of outside input: as requests on one connection
// through the gateway's own RequestReader, fed whole and cut at a chosen byte, whose targets are
// routed and whose bodies are read as a form and as a chat request; as a provider's event stream cut at a chosen byte; as a provider's answers; and as
// a configuration file. Each reader must give the same result however its input is cut, and
// what the gateway sends on must hold what it promises.
#include "chat_request.h"
#include "form_decoder.h"
#include "gateway_config.h"
#include "ini_file.h"
#include "prompt_rules.h"
#include "request_reader.h"
#include "request_router.h"
#include "sse_splitter.h"
#include "stream_end.h"
#include "upstream_answer.h"

#include <boost/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velloria::gateway;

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

// What a connection's bytes came to: each request's method, target and body, then how it ended.
std::vector<std::string> requests(std::string_view bytes, std::size_t cut)
{
    RequestReader reader;
    std::vector<std::string> seen;
    for (std::string_view part : {bytes.substr(0, cut), bytes.substr(cut)}) {
        for (;;) {
            const RequestReader::Progress progress = reader.feed(part);
            if (progress == RequestReader::Progress::Refused) {
                const unsigned status = reader.refusal().status;
                check(status == 400 || status == 413 || status == 431);
                seen.push_back("refused " + std::to_string(status));
                return seen;
            }
            if (progress != RequestReader::Progress::Complete) {
                check(part.empty());
                break;
            }
            auto &message = reader.request();
            check(message.body().size() <= RequestReader::kMaxBodyBytes);
            seen.push_back(std::string(message.method_string()) + " " + std::string(message.target()) + " "
                           + message.body());
            reader.next();
        }
        check(reader.buffered() <= RequestReader::kMaxBufferedBytes);
    }
    // A head that will never be well-formed may be found out only when the client stops sending;
    // the client gets the same answer either way.
    if (reader.endOfInput() == RequestReader::Progress::Refused)
        seen.push_back("refused " + std::to_string(reader.refusal().status));
    return seen;
}

void request(std::string_view bytes, std::size_t cut)
{
    const std::vector<std::string> whole = requests(bytes, bytes.size());
    check(requests(bytes, cut) == whole);
    RequestReader reader;
    if (reader.feed(bytes) != RequestReader::Progress::Complete)
        return;
    const auto &message = reader.request();
    const Route route = RequestRouter::route(message.method_string(), message.target());
    check(route.path.size() <= 200 && route.path.find('?') == std::string::npos);
    if (route.endpoint == Endpoint::Image)
        check(RequestRouter::isImageName(route.imageName));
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
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    request(bytes, cut);
    body(bytes);
    stream(bytes, cut);
    UpstreamAnswer::chatText(bytes);
    UpstreamAnswer::picture(bytes, 1 << 20);
    UpstreamAnswer::errorMessage(bytes);
    PromptRules::refusal(bytes, true);
    if (const Result<IniFile> ini = IniFile::parse(bytes))
        GatewayConfig::fromIni(*ini, [](const std::string &) { return std::nullopt; });
    return 0;
}
