#pragma once

#include "gateway_config.h"
#include "http_session.h"
#include "result.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>

namespace velloria::gateway {

class GatewayHandler;

// Accepts connections and gives each an HttpSession, up to the caps on open connections; past
// them a connection gets a short 503 and is closed.
class HttpServer {
public:
    // maxConnections: the cap in all, which may be lower than the configuration's (descriptors).
    HttpServer(boost::asio::io_context &io, const GatewayConfig &config, std::size_t maxConnections);

    // Binds and listens; the address it got (the port chosen when 0 was asked for).
    Result<boost::asio::ip::tcp::endpoint> listen(const HostPort &address);
    void start(GatewayHandler &handler);
    // Stops accepting and closes idle connections; busy ones close once their answer is out.
    void shutdown();
    // No connection is open.
    bool idle() const { return m_registry->sessions.empty(); }

private:
    void accept();
    void serve(boost::asio::ip::tcp::socket socket);
    static void turnAway(boost::asio::ip::tcp::socket &socket);

    boost::asio::io_context &m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;
    GatewayHandler *m_handler = nullptr;
    std::shared_ptr<SessionRegistry> m_registry;
};

} // namespace velloria::gateway
