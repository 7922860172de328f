#pragma once

#include "client_address.h"
#include "connection_limits.h"
#include "exchange.h"
#include "request_reader.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <unordered_set>

namespace velloria::gateway {

class GatewayHandler;
class HttpSession;

// The open connections, so that a stopping gateway can close the idle ones, and what they share.
struct SessionRegistry {
    SessionRegistry(ClientAddress addresses, ConnectionLimits limits)
        : addresses(std::move(addresses)), limits(std::move(limits))
    {
    }

    std::unordered_set<HttpSession *> sessions;
    bool stopping = false;
    // See GatewayConfig::clientAddressHeader.
    std::string clientAddressHeader;
    ClientAddress addresses;
    ConnectionLimits limits;
};

// One client connection: reads requests through a RequestReader, hands each to the gateway,
// and writes its answer whole, as a chunked stream, or from a BodySource. While an answer is
// worked on it keeps reading, so a client that leaves is noticed at once.
class HttpSession : public Exchange, public std::enable_shared_from_this<HttpSession> {
public:
    // `bucket`: the peer's ClientAddress bucket, counted in the registry's limits already.
    HttpSession(boost::asio::ip::tcp::socket socket, GatewayHandler &handler,
                std::shared_ptr<SessionRegistry> registry, std::string bucket);
    ~HttpSession() override;

    void start();
    // Closes the connection when it waits for a request (the gateway is stopping).
    void closeIfIdle();

    void reply(unsigned status, const std::string &contentType, std::string body,
               const HeaderList &headers = {}) override;
    void replyFrom(unsigned status, const std::string &contentType, std::uint64_t length,
                   std::shared_ptr<BodySource> source, const HeaderList &headers = {}) override;
    void beginStream(const std::string &contentType) override;
    void sendChunk(std::string bytes) override;
    void endStream() override;
    void abortStream() override;
    void onClientGone(std::function<void()> handler) override;
    void noteReason(std::string reason) override;

private:
    // Sending: a body from a BodySource is under way.
    enum class State { Reading, Handling, Streaming, Sending, Finishing, Closed };

    void readRequest();
    void beginRequest();
    void advance();
    void readSome();
    void onReadSome(boost::beast::error_code error, std::size_t bytes);
    void dispatch();
    void refuse(unsigned status, const std::string &message);
    std::string head(unsigned status, const std::string &contentType, const HeaderList &headers,
                     const std::string &length) const;
    void queue(std::string bytes);
    void writeNext();
    void pullPiece();
    void onPiece(Result<std::string> piece);
    void cut(std::string reason);
    void finishExchange();
    void closeGracefully();
    void closeNow();
    void arm(boost::asio::steady_timer &timer, std::chrono::steady_clock::duration limit);
    void clientGone();

    boost::asio::ip::tcp::socket m_socket;
    // The request must come in time, and each write must go out in time.
    boost::asio::steady_timer m_readDeadline;
    boost::asio::steady_timer m_writeDeadline;
    GatewayHandler &m_handler;
    std::shared_ptr<SessionRegistry> m_registry;
    std::string m_bucket;
    RequestReader m_reader;
    State m_state = State::Reading;
    bool m_reading = false;
    // The reader is to start on the next request once no read is under way.
    bool m_nextRequest = false;

    std::deque<std::string> m_outbox;
    std::size_t m_queuedBytes = 0;
    bool m_writing = false;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    std::function<void()> m_onGone;
    // The client left before its answer was complete.
    bool m_clientLeft = false;
    std::size_t m_drained = 0;

    std::shared_ptr<BodySource> m_source;
    std::uint64_t m_sourceLeft = 0;
    bool m_pulling = false;

    // For the access log.
    std::chrono::steady_clock::time_point m_started;
    std::string m_method;
    std::string m_path;
    unsigned m_status = 0;
    std::size_t m_bodyBytes = 0;
    std::string m_reason;
};

} // namespace velloria::gateway
