#pragma once

#include "exchange.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>

namespace velloria::gateway {

class GatewayHandler;
class HttpSession;

// The open connections, so that a stopping gateway can close the idle ones, and what they share.
struct SessionRegistry {
    std::unordered_set<HttpSession *> sessions;
    bool stopping = false;
    // See GatewayConfig::clientAddressHeader.
    std::string clientAddressHeader;
};

// One client connection: reads requests (bodies over 64 KB refused with 413, "Expect:
// 100-continue" answered), hands each to the gateway, and writes its answer whole or as a
// chunked stream.
class HttpSession : public Exchange, public std::enable_shared_from_this<HttpSession> {
public:
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;

    HttpSession(boost::asio::ip::tcp::socket socket, GatewayHandler &handler,
                std::shared_ptr<SessionRegistry> registry);
    ~HttpSession() override;

    void start();
    // Closes the connection when it waits for a request (the gateway is stopping).
    void closeIfIdle();

    void reply(unsigned status, const std::string &contentType, std::string body,
               const HeaderList &headers = {}) override;
    void beginStream(const std::string &contentType) override;
    void sendChunk(std::string bytes) override;
    void endStream() override;
    void abortStream() override;
    void onClientGone(std::function<void()> handler) override;
    void noteReason(std::string reason) override;

private:
    enum class State { Reading, Handling, Streaming, Finishing, Closed };

    void readRequest();
    void onHeader(boost::beast::error_code error);
    void readBody();
    void onRead(boost::beast::error_code error);
    void refuse(unsigned status, const std::string &message);
    std::string head(unsigned status, const std::string &contentType, const HeaderList &headers,
                     const std::string &length) const;
    void queue(std::string bytes);
    void writeNext();
    void finishExchange();
    void closeGracefully();
    void drain();
    void clientGone();

    boost::beast::tcp_stream m_stream;
    GatewayHandler &m_handler;
    std::shared_ptr<SessionRegistry> m_registry;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    State m_state = State::Reading;

    std::deque<std::string> m_outbox;
    std::size_t m_queuedBytes = 0;
    bool m_writing = false;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    std::function<void()> m_onGone;
    std::array<char, 4096> m_drainBuffer{};
    std::size_t m_drained = 0;

    // For the access log.
    std::chrono::steady_clock::time_point m_started;
    std::string m_method;
    std::string m_path;
    unsigned m_status = 0;
    std::size_t m_bodyBytes = 0;
    std::string m_reason;
};

} // namespace velloria::gateway
