#pragma once

#include "exchange.h"
#include "gateway_config.h"
#include "shared_limits.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>

#include <functional>
#include <memory>
#include <string_view>

namespace velloria::gateway {

class PictureStore;
class RequestLimits;
class UpstreamClient;
struct UpstreamRequest;
struct UpstreamResult;
struct GeneratedPicture;

// The gateway's endpoints: /config, /text, /generate, /images/<name>, /v1/chat/completions and
// /healthz, with their limits, in front of the provider. Runs on the I/O thread; pictures are
// checked on a worker pool.
class GatewayHandler {
public:
    GatewayHandler(const GatewayConfig &config, std::string publicUrl, UpstreamClient &upstream,
                   RequestLimits &limits, PictureStore &pictures, boost::asio::any_io_executor io,
                   boost::asio::thread_pool &workers);

    void handle(const GatewayRequest &request, const std::shared_ptr<Exchange> &exchange);

private:
    using ExchangePtr = std::shared_ptr<Exchange>;
    struct Call;
    using CallPtr = std::shared_ptr<Call>;

    void config(const ExchangePtr &exchange) const;
    void text(const GatewayRequest &request, const ExchangePtr &exchange);
    void generate(const GatewayRequest &request, const ExchangePtr &exchange);
    void image(const std::string &name, const ExchangePtr &exchange);
    void chat(const GatewayRequest &request, const ExchangePtr &exchange);
    void startChat(const GatewayRequest &request, const ExchangePtr &exchange);
    void askForText(const std::string &text, const CallPtr &call, const ExchangePtr &exchange);
    void askForPicture(const std::string &text, const CallPtr &call, const ExchangePtr &exchange);
    void fetchPicture(const std::string &url, const CallPtr &call, const ExchangePtr &exchange);
    void storePicture(GeneratedPicture picture, const CallPtr &call, const ExchangePtr &exchange);

    // The prompt of a form endpoint, or nullopt once the exchange has been refused.
    std::optional<std::string> prompt(const GatewayRequest &request, const ExchangePtr &exchange,
                                      bool forPicture) const;
    // Runs `admitted` with the answer once the limits let the request through; refuses it with
    // 429, or 503 when every provider call is taken, otherwise.
    void admit(const LimitAsk &ask, const std::string &path, const ExchangePtr &exchange,
               std::function<void(LimitAnswer)> admitted);
    // A provider call for /text or /generate holding its slot, that ends when the client goes away.
    CallPtr beginCall(const std::string &path, std::shared_ptr<void> slot, const ExchangePtr &exchange);
    // False once the exchange has been refused because the shared pictures cannot be reached.
    bool picturesAvailable(const std::string &path, const ExchangePtr &exchange) const;
    bool allowedOrigin(const std::string &origin) const;
    bool knownServiceKey(const std::string &authorization) const;
    std::vector<std::string> providerHeaders() const;
    // A JSON request to the provider's `path` with the gateway's credentials and time-out.
    UpstreamRequest providerRequest(std::string_view path, std::string body,
                                    std::size_t maxBodyBytes) const;
    static void replyError(const ExchangePtr &exchange, const std::string &path, unsigned status,
                           const std::string &message, const HeaderList &headers = {});
    // A failed call's answer in plain words, with the details on the log line.
    static void replyFailure(const ExchangePtr &exchange, const std::string &path, unsigned status,
                             const std::string &message, std::string reason);
    static void replyUpstreamFailure(const ExchangePtr &exchange, const std::string &path,
                                     const UpstreamResult &result);

    const GatewayConfig &m_config;
    std::string m_publicUrl;
    UpstreamClient &m_upstream;
    RequestLimits &m_limits;
    PictureStore &m_pictures;
    boost::asio::any_io_executor m_io;
    boost::asio::thread_pool &m_workers;
};

} // namespace velloria::gateway
