/*
 * Sends each request to its endpoint after an Origin check, and passes /text, /generate, /images
 * and /v1/chat/completions through the shared limits before any work is done. /text and /generate
 * wrap their provider call in a Call that holds the slot the limits handed out, the current
 * transfer and a gone flag. The client-gone hook cancels the transfer and drops the slot, and each
 * completion path also drops it before replying. A picture travels from the provider's answer,
 * through an optional download, to decoding on the worker pool, then back on the I/O executor to
 * the picture store, and the reply carries its public address. Chat completions are relayed
 * through a ChatStream that gets the streamed bytes and the final result.
 */
#include "gateway_handler.h"

#include "chat_request.h"
#include "chat_stream.h"
#include "error_body.h"
#include "form_decoder.h"
#include "image_check.h"
#include "image_store.h"
#include "picture_store.h"
#include "prompt_rules.h"
#include "provider_failure.h"
#include "request_limits.h"
#include "request_router.h"
#include "upstream_answer.h"
#include "upstream_client.h"

#include <boost/asio/post.hpp>
#include <boost/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

// 8 << 20 is 8,388,608 bytes (8 MiB), the cap on a chat answer that is not streamed.
constexpr std::size_t kMaxChatAnswerBytes = 8 << 20;
// 32 << 20 is 33,554,432 bytes (32 MiB), the larger cap used when the chat answer is streamed.
constexpr std::size_t kMaxStreamBytes = 32 << 20;
// Seconds a caller is asked to wait when every provider call is taken.
constexpr const char *kBusyRetrySeconds = "5";

// Compares every byte, so the time taken tells nothing about where a guess went wrong.
bool sameKey(std::string_view a, std::string_view b)
{
    // Only the length can leak through timing; the content is still compared without an early
    // exit.
    if (a.size() != b.size())
        return false;
    // XOR is zero only for equal bytes, so OR-ing every result stays zero only if all bytes match,
    // and the loop never breaks out early.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char keeps std::tolower away from negative char values, which it does
    // not accept.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

// One /text or /generate request's use of the provider: its slot among the calls at once, the
// transfer under way, and whether the client has gone. The slot is let go as soon as the answer
// is given or the client has gone, on the I/O thread.
struct GatewayHandler::Call {
    // The slot from LimitAnswer, kept type-erased; resetting it drops this call's hold on it, and
    // every ending path resets it.
    std::shared_ptr<void> slot;
    // 0 until the first transfer starts; fetchPicture replaces it, so the gone hook always cancels
    // whichever transfer is current.
    std::uint64_t transfer = 0;
    // Read on the worker pool: a picture whose client has gone is not checked.
    std::atomic<bool> gone{false};
    // Used as the path in error bodies, e.g. "/generate".
    std::string path;
};

GatewayHandler::GatewayHandler(const GatewayConfig &config, std::string publicUrl,
                               UpstreamClient &upstream, RequestLimits &limits, PictureStore &pictures,
                               boost::asio::any_io_executor io, boost::asio::thread_pool &workers)
    : m_config(config), m_publicUrl(std::move(publicUrl)), m_upstream(upstream), m_limits(limits),
      m_pictures(pictures), m_io(io), m_workers(workers)
{
}

void GatewayHandler::handle(const GatewayRequest &request, const ExchangePtr &exchange)
{
    // The route is worked out before the Origin check, so a refused origin still gets an error
    // body that names the path.
    const Route route = RequestRouter::route(request.method, request.target);
    // Web pages of other sites would spend the service on their visitors' behalf; the app sends
    // no Origin.
    if (request.origin && !allowedOrigin(*request.origin)) {
        exchange->noteReason("origin not allowed");
        replyError(exchange, route.path, 403, "requests from this web origin are not allowed");
        return;
    }
    if (route.endpoint == Endpoint::NotFound) {
        replyError(exchange, route.path, 404, "not found");
        return;
    }
    if (!route.methodAllowed) {
        replyError(exchange, route.path, 405, "use " + route.allow + " here", {{"Allow", route.allow}});
        return;
    }
    switch (route.endpoint) {
    case Endpoint::Config: config(exchange); break;
    case Endpoint::Text: text(request, exchange); break;
    case Endpoint::Generate: generate(request, exchange); break;
    case Endpoint::Image:
        // Store availability is checked before the limits, so an unreachable store answers 503
        // without using up a token; images take no provider call, so the ask's last flag is false.
        if (picturesAvailable("/images", exchange))
            admit({request.clientAddress, std::nullopt, false}, "/images", exchange,
                  [this, name = route.imageName, exchange](LimitAnswer) { image(name, exchange); });
        break;
    case Endpoint::ChatCompletions: chat(request, exchange); break;
    case Endpoint::Health:
        // A copy without its Redis still serves chat: it stays in its balancer's rotation.
        exchange->reply(200, "application/json",
                        m_limits.degraded() ? "{\"status\":\"degraded\"}" : "{\"status\":\"ok\"}");
        break;
    case Endpoint::NotFound: break;
    }
}

bool GatewayHandler::allowedOrigin(const std::string &origin) const
{
    const std::string asked = lowerCase(origin);
    return std::find(m_config.allowedOrigins.begin(), m_config.allowedOrigins.end(), asked)
           != m_config.allowedOrigins.end();
}

void GatewayHandler::replyError(const ExchangePtr &exchange, const std::string &path, unsigned status,
                                const std::string &message, const HeaderList &headers)
{
    exchange->reply(status, "application/json", errorBody(path, status, message), headers);
}

void GatewayHandler::replyFailure(const ExchangePtr &exchange, const std::string &path, unsigned status,
                                  const std::string &message, std::string reason)
{
    exchange->noteReason(std::move(reason));
    replyError(exchange, path, status, message);
}

void GatewayHandler::replyUpstreamFailure(const ExchangePtr &exchange, const std::string &path,
                                          const UpstreamResult &result)
{
    ProviderFailure failure = ProviderFailure::of(result, false);
    replyFailure(exchange, path, failure.status, failure.message, std::move(failure.reason));
}

void GatewayHandler::admit(const LimitAsk &ask, const std::string &path, const ExchangePtr &exchange,
                           std::function<void(LimitAnswer)> admitted)
{
    // The check may finish later, so path, exchange and the callback are captured by value.
    m_limits.check(ask, [path, exchange, admitted = std::move(admitted)](LimitAnswer answer) {
        // retryAfter is tested first, so a rate limit (429) wins over a full provider pool (503)
        // when both apply.
        if (answer.retryAfter > 0) {
            const std::string wait = std::to_string(answer.retryAfter);
            replyError(exchange, path, 429, "too many requests; try again in " + wait + " s", {{"Retry-After", wait}});
        } else if (answer.busy) {
            exchange->noteReason("provider calls all taken");
            replyError(exchange, path, 503, "the service is busy; try again shortly",
                       {{"Retry-After", kBusyRetrySeconds}});
        } else {
            admitted(std::move(answer));
        }
    });
}

bool GatewayHandler::picturesAvailable(const std::string &path, const ExchangePtr &exchange) const
{
    if (m_pictures.available())
        return true;
    replyFailure(exchange, path, 503, "pictures cannot be made or shown right now; try again shortly",
                 "picture store unreachable");
    return false;
}

std::optional<std::string> GatewayHandler::prompt(const GatewayRequest &request,
                                                  const ExchangePtr &exchange, bool forPicture) const
{
    const std::string path = forPicture ? "/generate" : "/text";
    // A missing or malformed prompt field gives 400 with the decoder's own message.
    Result<std::string> prompt = FormDecoder::field(request.body, "prompt");
    if (!prompt) {
        replyError(exchange, path, 400, prompt.error());
        return std::nullopt;
    }
    // A non-empty refusal from the prompt rules becomes the 400 message as it stands.
    if (const std::optional<std::string> refusal = PromptRules::refusal(*prompt, forPicture)) {
        replyError(exchange, path, 400, *refusal);
        return std::nullopt;
    }
    return std::move(*prompt);
}

GatewayHandler::CallPtr GatewayHandler::beginCall(const std::string &path, std::shared_ptr<void> slot,
                                                  const ExchangePtr &exchange)
{
    // Shared so the gone hook and the transfer callbacks can all reach the same Call, whichever of
    // them runs last.
    auto call = std::make_shared<Call>();
    call->slot = std::move(slot);
    call->path = path;
    // Registered only after admission, so a client that leaves while the limits are still deciding
    // cancels nothing here; the hook keeps the Call alive through its capture.
    exchange->onClientGone([this, call] {
        call->gone = true;
        m_upstream.cancel(call->transfer);
        call->slot.reset();
    });
    return call;
}

std::vector<std::string> GatewayHandler::providerHeaders() const
{
    std::vector<std::string> headers{"Content-Type: application/json"};
    // Without a key no Authorization header is sent, which suits local model servers.
    if (!m_config.upstreamKey.empty())
        headers.push_back("Authorization: Bearer " + m_config.upstreamKey);
    return headers;
}

UpstreamRequest GatewayHandler::providerRequest(std::string_view path, std::string body,
                                                std::size_t maxBodyBytes) const
{
    UpstreamRequest request;
    // The base URL ends in /v1, so "/chat/completions" gives ".../v1/chat/completions".
    request.url = m_config.upstreamBaseUrl + std::string(path);
    request.body = std::move(body);
    request.headers = providerHeaders();
    request.timeoutSeconds = m_config.timeoutSeconds;
    request.maxBodyBytes = maxBodyBytes;
    return request;
}

void GatewayHandler::config(const ExchangePtr &exchange) const
{
    const json::object answer{
        {"chatApi", m_config.chatApi.value_or(m_publicUrl + "/text")},
        {"aiInvitationApi", m_config.aiInvitationApi.value_or(m_publicUrl + "/generate")},
        {"max_tokens", m_config.maxTokensText},
    };
    exchange->reply(200, "application/json", json::serialize(answer), {{"Cache-Control", "no-cache"}});
}

void GatewayHandler::text(const GatewayRequest &request, const ExchangePtr &exchange)
{
    const std::string path = "/text";
    std::optional<std::string> text = prompt(request, exchange, false);
    if (!text)
        return;
    admit({request.clientAddress, std::nullopt, true}, path, exchange,
          [this, path, text = std::move(*text), exchange](LimitAnswer answer) {
              // The admitted slot moves into the Call, so the call's lifetime decides how long it
              // is held.
              askForText(text, beginCall(path, std::move(answer.slot), exchange), exchange);
          });
}

void GatewayHandler::askForText(const std::string &text, const CallPtr &call, const ExchangePtr &exchange)
{
    UpstreamRequest upstream =
        providerRequest("/chat/completions",
                        ChatRequestRewriter::forPrompt(text, m_config.chatModel, m_config.maxTokens),
                        kMaxChatAnswerBytes);
    // No data callback is passed, so the whole body arrives in the result; the transfer id is
    // stored only after start returns.
    call->transfer = m_upstream.start(std::move(upstream), nullptr, [exchange, call](UpstreamResult result) {
        // The slot is given back before any reply, on success and on failure alike.
        call->slot.reset();
        if (!result.ok()) {
            replyUpstreamFailure(exchange, call->path, result);
            return;
        }
        // An answer the provider delivered without error can still be unusable; that becomes 502,
        // with the parse error kept as the logged reason.
        const Result<std::string> answer = UpstreamAnswer::chatText(result.body);
        if (!answer) {
            replyFailure(exchange, call->path, 502, "the AI provider sent an unusable answer", answer.error());
            return;
        }
        exchange->reply(200, "text/plain; charset=utf-8", *answer);
    });
}

void GatewayHandler::generate(const GatewayRequest &request, const ExchangePtr &exchange)
{
    const std::string path = "/generate";
    if (!picturesAvailable(path, exchange))
        return;
    std::optional<std::string> text = prompt(request, exchange, true);
    if (!text)
        return;
    admit({request.clientAddress, std::nullopt, true}, path, exchange,
          [this, path, text = std::move(*text), exchange](LimitAnswer answer) {
              askForPicture(text, beginCall(path, std::move(answer.slot), exchange), exchange);
          });
}

void GatewayHandler::askForPicture(const std::string &text, const CallPtr &call, const ExchangePtr &exchange)
{
    // n 1 asks for a single picture; the model is sent only when one is configured, so the
    // provider's default applies otherwise.
    json::object body{{"prompt", text}, {"n", 1}};
    if (!m_config.imageModel.empty())
        body["model"] = m_config.imageModel;
    // Base64 makes a picture a third larger.
    UpstreamRequest upstream = providerRequest("/images/generations", json::serialize(body),
                                               ImageStore::kMaxPictureBytes / 3 * 4 + 4096);
    // On success the slot is kept, since a download or the storing still follows; every failure
    // branch resets it before replying.
    call->transfer = m_upstream.start(std::move(upstream), nullptr, [this, exchange, call](UpstreamResult result) {
        if (!result.ok()) {
            call->slot.reset();
            replyUpstreamFailure(exchange, call->path, result);
            return;
        }
        Result<GeneratedPicture> picture = UpstreamAnswer::picture(result.body, ImageStore::kMaxPictureBytes);
        if (!picture) {
            call->slot.reset();
            replyFailure(exchange, call->path, 502, "the AI provider sent an unusable answer", picture.error());
            return;
        }
        // An empty url means the bytes came inside the answer; otherwise they must be downloaded.
        if (picture->url.empty())
            storePicture(std::move(*picture), call, exchange);
        else
            fetchPicture(picture->url, call, exchange);
    });
}

void GatewayHandler::fetchPicture(const std::string &url, const CallPtr &call, const ExchangePtr &exchange)
{
    const bool publicOnly = !m_config.allowPrivatePictureHosts;
    if (publicOnly && url.rfind("https://", 0) != 0) {
        call->slot.reset();
        replyFailure(exchange, call->path, 502, "the AI provider's picture is at an address that is not allowed",
                     "picture address not https");
        return;
    }
    UpstreamRequest download;
    download.url = url;
    // A GET that follows redirects, with publicOnly passed to the transfer and the picture cap as
    // its body limit.
    download.post = false;
    download.followRedirects = true;
    download.publicOnly = publicOnly;
    download.timeoutSeconds = m_config.timeoutSeconds;
    download.maxBodyBytes = ImageStore::kMaxPictureBytes;
    // Replaces call->transfer, so a client leaving now cancels the download rather than the
    // finished generation request.
    call->transfer = m_upstream.start(std::move(download), nullptr, [this, exchange, call](UpstreamResult result) {
        if (!result.ok()) {
            call->slot.reset();
            replyUpstreamFailure(exchange, call->path, result);
            return;
        }
        // The downloaded body becomes the picture bytes, with an empty url.
        storePicture(GeneratedPicture{std::move(result.body), {}}, call, exchange);
    });
}

void GatewayHandler::storePicture(GeneratedPicture picture, const CallPtr &call, const ExchangePtr &exchange)
{
    // Decoding a large picture takes a while: it is done off the I/O thread.
    boost::asio::post(m_workers, [this, exchange, call, bytes = std::move(picture.bytes)]() mutable {
        // If the client left, the gone hook has already cancelled the transfer and reset the slot,
        // so the work just stops and nothing is posted back.
        if (call->gone)
            return;
        const Result<ImageFormat> format = ImageCheck::decode(bytes);
        // Back on the I/O executor before touching the exchange or the picture store; the decode
        // result is copied into the handler.
        boost::asio::post(m_io, [this, exchange, call, bytes = std::move(bytes), format]() mutable {
            if (!format) {
                call->slot.reset();
                replyFailure(exchange, call->path, 502, "the AI provider sent an unusable picture",
                             "picture unusable: " + format.error());
                return;
            }
            // The store's callback receives the new picture's name, or an error that becomes 500.
            m_pictures.save(std::move(bytes), [this, exchange, call](Result<std::string> name) {
                // Reset when storing finishes, so the slot covers generation, download, decoding
                // and storing.
                call->slot.reset();
                if (!name) {
                    replyFailure(exchange, call->path, 500, "the picture could not be stored", name.error());
                    return;
                }
                // imgpath is an array holding one absolute address built from m_publicUrl.
                const json::object answer{{"imgpath", json::array{m_publicUrl + "/images/" + *name}}};
                exchange->reply(200, "application/json", json::serialize(answer));
            });
        });
    });
}

void GatewayHandler::image(const std::string &name, const ExchangePtr &exchange)
{
    m_pictures.open(name, [this, exchange](Result<StoredPicture> picture) {
        if (!picture) {
            // A failed open first checks whether the store is reachable, so an outage gives 503
            // instead of a misleading 404.
            if (!picturesAvailable("/images", exchange))
                return;
            replyError(exchange, "/images", 404, "not found");
            return;
        }
        // A name is never given to another picture, so the picture can be kept for good. The
        // picture's signature tells its type, whatever its name says.
        exchange->replyFrom(200, ImageCheck::contentType(picture->start), picture->size, picture->body,
                            {{"Cache-Control", "public, max-age=31536000, immutable"},
                             {"X-Content-Type-Options", "nosniff"}});
    });
}

bool GatewayHandler::knownServiceKey(const std::string &authorization) const
{
    constexpr std::string_view scheme = "Bearer ";
    // The header must begin with "Bearer " and carry at least one more character; "Bearer " alone
    // is refused.
    if (authorization.size() <= scheme.size() || authorization.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::string_view key = std::string_view(authorization).substr(scheme.size());
    bool known = false;
    // Every candidate is compared without breaking out, so timing does not show which key matched;
    // with no keys configured, nothing is known.
    for (const std::string &candidate : m_config.serviceKeys)
        known |= sameKey(key, candidate);
    return known;
}

void GatewayHandler::chat(const GatewayRequest &request, const ExchangePtr &exchange)
{
    const std::string path = "/v1/chat/completions";
    // An unknown key still takes from its address's bucket, so guessing keys is limited too.
    const bool known = knownServiceKey(request.authorization);
    // Every request is limited by its address; the key bucket is added only for a known key.
    LimitAsk ask{request.clientAddress, std::nullopt, false};
    if (known)
        ask.key = request.authorization;
    // The request is copied into the callback because the limits may answer after handle has
    // returned; an unknown key gets 401 only after passing the address limit.
    admit(ask, path, exchange, [this, path, known, request, exchange](LimitAnswer) {
        if (!known) {
            replyError(exchange, path, 401, "a valid service key is needed", {{"WWW-Authenticate", "Bearer"}});
            return;
        }
        startChat(request, exchange);
    });
}

void GatewayHandler::startChat(const GatewayRequest &request, const ExchangePtr &exchange)
{
    const std::string path = "/v1/chat/completions";
    // The client's body is rewritten with the configured chat model and the token cap; a body that
    // cannot be rewritten gets 400.
    Result<ChatRequest> rewritten =
        ChatRequestRewriter::rewrite(request.body, m_config.chatModel, m_config.maxTokens);
    if (!rewritten) {
        replyError(exchange, path, 400, rewritten.error());
        return;
    }
    UpstreamRequest upstream =
        providerRequest("/chat/completions", std::move(rewritten->body),
                        rewritten->streamed ? kMaxStreamBytes : kMaxChatAnswerBytes);
    upstream.streamed = rewritten->streamed;
    if (upstream.streamed)
        upstream.headers.push_back("Accept: text/event-stream");

    // The callbacks below own the stream, keeping it alive until the transfer ends; the stream
    // gets the transfer id once start returns.
    auto stream = std::make_shared<ChatStream>(exchange, path, m_upstream);
    stream->setTransfer(m_upstream.start(
        std::move(upstream), [stream](std::string bytes) { stream->onData(std::move(bytes)); },
        [stream](UpstreamResult result) { stream->onDone(std::move(result)); }));
    // Held weakly: the stream holds the exchange.
    exchange->onClientGone([weak = std::weak_ptr<ChatStream>(stream)] {
        // If the stream has already finished and been freed, there is nothing left to stop.
        if (const std::shared_ptr<ChatStream> stream = weak.lock())
            stream->clientGone();
    });
}

} // namespace velloria::gateway
