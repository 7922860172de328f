#include "gateway_handler.h"

#include "chat_request.h"
#include "file_pieces.h"
#include "form_decoder.h"
#include "image_check.h"
#include "image_store.h"
#include "prompt_rules.h"
#include "request_router.h"
#include "sse_splitter.h"
#include "upstream_answer.h"
#include "upstream_client.h"

#include <boost/asio/post.hpp>
#include <boost/json.hpp>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

constexpr std::size_t kMaxChatAnswerBytes = 8 << 20;
constexpr std::size_t kMaxStreamBytes = 32 << 20;

// Compares every byte, so the time taken tells nothing about where a guess went wrong.
bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

GatewayHandler::GatewayHandler(const GatewayConfig &config, std::string publicUrl,
                               UpstreamClient &upstream, const ImageStore &images,
                               boost::asio::any_io_executor io, boost::asio::thread_pool &workers)
    : m_config(config), m_publicUrl(std::move(publicUrl)), m_upstream(upstream), m_images(images),
      m_io(std::move(io)), m_workers(workers),
      m_perAddress(config.addressPerMinute, config.addressBurst),
      m_perKey(config.keyPerMinute, config.keyBurst)
{
}

void GatewayHandler::handle(const GatewayRequest &request, const ExchangePtr &exchange)
{
    const Route route = RequestRouter::route(request.method, request.target);
    if (route.endpoint == Endpoint::NotFound) {
        replyError(exchange, 404, "not found");
        return;
    }
    if (!route.methodAllowed) {
        replyError(exchange, 405, "use " + route.allow + " here", {{"Allow", route.allow}});
        return;
    }
    switch (route.endpoint) {
    case Endpoint::Config: config(exchange); break;
    case Endpoint::Text: text(request, exchange); break;
    case Endpoint::Generate: generate(request, exchange); break;
    case Endpoint::Image: image(request, route.imageName, exchange); break;
    case Endpoint::ChatCompletions: chat(request, exchange); break;
    case Endpoint::Health: exchange->reply(200, "application/json", "{\"status\":\"ok\"}"); break;
    case Endpoint::NotFound: break;
    }
}

void GatewayHandler::replyError(const ExchangePtr &exchange, unsigned status,
                                const std::string &message, const HeaderList &headers)
{
    exchange->reply(status, "application/json", jsonError(message), headers);
}

void GatewayHandler::replyUpstreamFailure(const ExchangePtr &exchange, const UpstreamResult &result)
{
    if (result.failure == UpstreamResult::Failure::TimedOut) {
        replyError(exchange, 504, "the provider did not answer in time");
        return;
    }
    if (result.failure != UpstreamResult::Failure::None) {
        replyError(exchange, 502, "the provider failed: " + result.error);
        return;
    }
    // The provider's own words about the gateway's credentials may quote part of its key.
    if (result.status == 401 || result.status == 403) {
        replyError(exchange, 502, "the provider refused the gateway's credentials");
        return;
    }
    const std::string message = UpstreamAnswer::errorMessage(result.body);
    replyError(exchange, 502, "the provider answered HTTP " + std::to_string(result.status)
                                  + (message.empty() ? std::string() : ": " + message));
}

bool GatewayHandler::admit(RateLimiter &limiter, const std::string &client, const ExchangePtr &exchange)
{
    const int wait = limiter.admit(client);
    if (wait == 0)
        return true;
    replyError(exchange, 429, "too many requests; try again in " + std::to_string(wait) + " s",
               {{"Retry-After", std::to_string(wait)}});
    return false;
}

std::optional<std::string> GatewayHandler::prompt(const GatewayRequest &request,
                                                  const ExchangePtr &exchange, bool forPicture) const
{
    Result<std::string> prompt = FormDecoder::field(request.body, "prompt");
    if (!prompt) {
        replyError(exchange, 400, prompt.error());
        return std::nullopt;
    }
    if (const std::optional<std::string> refusal = PromptRules::refusal(*prompt, forPicture)) {
        replyError(exchange, 400, *refusal);
        return std::nullopt;
    }
    return std::move(*prompt);
}

std::vector<std::string> GatewayHandler::providerHeaders() const
{
    std::vector<std::string> headers{"Content-Type: application/json"};
    if (!m_config.upstreamKey.empty())
        headers.push_back("Authorization: Bearer " + m_config.upstreamKey);
    return headers;
}

UpstreamRequest GatewayHandler::providerRequest(std::string_view path, std::string body,
                                                std::size_t maxBodyBytes) const
{
    UpstreamRequest request;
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
    if (!admit(m_perAddress, request.clientAddress, exchange))
        return;
    const std::optional<std::string> text = prompt(request, exchange, false);
    if (!text)
        return;
    UpstreamRequest upstream =
        providerRequest("/chat/completions",
                        ChatRequestRewriter::forPrompt(*text, m_config.chatModel, m_config.maxTokens),
                        kMaxChatAnswerBytes);
    m_upstream.start(std::move(upstream), nullptr, [exchange](UpstreamResult result) {
        if (!result.ok()) {
            replyUpstreamFailure(exchange, result);
            return;
        }
        const Result<std::string> answer = UpstreamAnswer::chatText(result.body);
        if (!answer) {
            replyError(exchange, 502, answer.error());
            return;
        }
        exchange->reply(200, "text/plain; charset=utf-8", *answer);
    });
}

void GatewayHandler::generate(const GatewayRequest &request, const ExchangePtr &exchange)
{
    if (!admit(m_perAddress, request.clientAddress, exchange))
        return;
    const std::optional<std::string> text = prompt(request, exchange, true);
    if (!text)
        return;
    json::object body{{"prompt", *text}, {"n", 1}};
    if (!m_config.imageModel.empty())
        body["model"] = m_config.imageModel;
    // Base64 makes a picture a third larger.
    UpstreamRequest upstream = providerRequest("/images/generations", json::serialize(body),
                                               ImageStore::kMaxPictureBytes / 3 * 4 + 4096);
    m_upstream.start(std::move(upstream), nullptr, [this, exchange](UpstreamResult result) {
        if (!result.ok()) {
            replyUpstreamFailure(exchange, result);
            return;
        }
        Result<GeneratedPicture> picture = UpstreamAnswer::picture(result.body, ImageStore::kMaxPictureBytes);
        if (!picture) {
            replyError(exchange, 502, picture.error());
            return;
        }
        if (picture->url.empty()) {
            storePicture(std::move(*picture), exchange);
            return;
        }
        UpstreamRequest download;
        download.url = picture->url;
        download.post = false;
        download.followRedirects = true;
        download.timeoutSeconds = m_config.timeoutSeconds;
        download.maxBodyBytes = ImageStore::kMaxPictureBytes;
        m_upstream.start(std::move(download), nullptr, [this, exchange](UpstreamResult result) {
            if (!result.ok()) {
                replyUpstreamFailure(exchange, result);
                return;
            }
            storePicture(GeneratedPicture{std::move(result.body), {}}, exchange);
        });
    });
}

void GatewayHandler::storePicture(GeneratedPicture picture, const ExchangePtr &exchange)
{
    // Decoding a large picture takes a while: it is done off the I/O thread.
    boost::asio::post(m_workers, [this, exchange, bytes = std::move(picture.bytes)] {
        const Result<ImageFormat> format = ImageCheck::decode(bytes);
        Result<std::string> name = format ? m_images.save(bytes)
                                          : Result<std::string>::failure(
                                              "the provider's picture is unusable: " + format.error());
        boost::asio::post(m_io, [this, exchange, name = std::move(name), stored = bool(format)] {
            if (!name) {
                replyError(exchange, stored ? 500 : 502, name.error());
                return;
            }
            const json::object answer{{"imgpath", json::array{m_publicUrl + "/images/" + *name}}};
            exchange->reply(200, "application/json", json::serialize(answer));
        });
    });
}

void GatewayHandler::image(const GatewayRequest &request, const std::string &name,
                           const ExchangePtr &exchange)
{
    if (!admit(m_perAddress, request.clientAddress, exchange))
        return;
    // Opening a file can wait on the disk: it is done off the I/O thread, like the reading.
    boost::asio::post(m_workers, [this, exchange, name] {
        Result<std::shared_ptr<FilePieces>> file = m_images.open(name, m_workers.get_executor(), m_io);
        // The picture's signature tells its type, whatever its name says.
        std::string start = file ? (*file)->start(16) : std::string();
        boost::asio::post(m_io, [exchange, file = std::move(file), start = std::move(start)] {
            if (!file) {
                replyError(exchange, 404, "not found");
                return;
            }
            // A name is never given to another picture, so the picture can be kept for good.
            exchange->replyFrom(200, ImageCheck::contentType(start), (*file)->size(), *file,
                                {{"Cache-Control", "public, max-age=31536000, immutable"},
                                 {"X-Content-Type-Options", "nosniff"}});
        });
    });
}

bool GatewayHandler::knownServiceKey(const std::string &authorization) const
{
    constexpr std::string_view scheme = "Bearer ";
    if (authorization.size() <= scheme.size() || authorization.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::string_view key = std::string_view(authorization).substr(scheme.size());
    bool known = false;
    for (const std::string &candidate : m_config.serviceKeys)
        known |= sameKey(key, candidate);
    return known;
}

void GatewayHandler::chat(const GatewayRequest &request, const ExchangePtr &exchange)
{
    if (!admit(m_perAddress, request.clientAddress, exchange))
        return;
    if (!knownServiceKey(request.authorization)) {
        replyError(exchange, 401, "a valid service key is needed", {{"WWW-Authenticate", "Bearer"}});
        return;
    }
    if (!admit(m_perKey, request.authorization, exchange))
        return;
    Result<ChatRequest> rewritten =
        ChatRequestRewriter::rewrite(request.body, m_config.chatModel, m_config.maxTokens);
    if (!rewritten) {
        replyError(exchange, 400, rewritten.error());
        return;
    }
    UpstreamRequest upstream =
        providerRequest("/chat/completions", std::move(rewritten->body),
                        rewritten->streamed ? kMaxStreamBytes : kMaxChatAnswerBytes);
    upstream.streamed = rewritten->streamed;
    if (upstream.streamed)
        upstream.headers.push_back("Accept: text/event-stream");

    struct Stream {
        SseSplitter splitter;
        bool begun = false;
        bool over = false;
        std::uint64_t id = 0;
    };
    auto stream = std::make_shared<Stream>();
    auto onData = [this, exchange, stream](std::string bytes) {
        if (stream->over)
            return;
        if (!stream->begun) {
            stream->begun = true;
            exchange->beginStream("text/event-stream");
        }
        std::vector<std::string> events;
        if (!stream->splitter.feed(bytes, events)) {
            stream->over = true;
            m_upstream.cancel(stream->id);
            exchange->abortStream();
            return;
        }
        for (std::string &event : events)
            exchange->sendChunk(std::move(event));
    };
    auto onDone = [exchange, stream](UpstreamResult result) {
        if (stream->over)
            return;
        stream->over = true;
        if (!stream->begun) {
            if (!result.ok())
                replyUpstreamFailure(exchange, result);
            else if (!result.body.empty())
                exchange->reply(200, "application/json", std::move(result.body));
            else
                replyError(exchange, 502, "the provider sent an empty answer");
            return;
        }
        if (!result.ok()) {
            exchange->abortStream();
            return;
        }
        exchange->sendChunk(stream->splitter.pending());
        exchange->endStream();
    };
    stream->id = m_upstream.start(std::move(upstream), std::move(onData), std::move(onDone));
    exchange->onClientGone([this, stream] {
        stream->over = true;
        m_upstream.cancel(stream->id);
    });
}

} // namespace velloria::gateway
