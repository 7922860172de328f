#include "http_server.h"

#include <boost/asio/ip/address.hpp>

#include <array>
#include <vector>

namespace velloria::gateway {

namespace net = boost::asio;
using net::ip::tcp;

namespace {

// How many waiting connections one turn of the loop takes at most, so that a flood of new
// connections cannot hold up the answers already running.
constexpr int kAcceptBurst = 64;

const std::string kTooManyConnections =
    "HTTP/1.1 503 Service Unavailable\r\nServer: velloria-gateway\r\nContent-Type: application/json\r\n"
    "Content-Length: 48\r\nRetry-After: 1\r\nConnection: close\r\n\r\n"
    "{\"error\":\"too many open connections; try again\"}";

} // namespace

HttpServer::HttpServer(net::io_context &io, const GatewayConfig &config, std::size_t maxConnections)
    : m_io(io), m_acceptor(io), m_retry(io),
      m_registry(std::make_shared<SessionRegistry>(
          ClientAddress(config.trustedProxies),
          ConnectionLimits(maxConnections, std::size_t(config.maxConnectionsPerAddress))))
{
    m_registry->clientAddressHeader = config.clientAddressHeader;
}

Result<tcp::endpoint> HttpServer::listen(const HostPort &address)
{
    using Failure = Result<tcp::endpoint>;
    boost::system::error_code error;
    tcp::resolver resolver(m_io);
    const auto endpoints = resolver.resolve(address.host, std::to_string(address.port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || endpoints.empty())
        return Failure::failure("cannot resolve " + address.host + ": " + error.message());
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    m_acceptor.open(endpoint.protocol(), error);
    if (!error)
        m_acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(net::socket_base::max_listen_connections, error);
    // For draining the queue of waiting connections in accept(); asynchronous accepts are not
    // affected.
    if (!error)
        m_acceptor.non_blocking(true, error);
    if (error)
        return Failure::failure("cannot listen on " + address.host + ":" + std::to_string(address.port)
                                + ": " + error.message());
    return m_acceptor.local_endpoint();
}

void HttpServer::start(GatewayHandler &handler)
{
    m_handler = &handler;
    accept();
}

void HttpServer::accept()
{
    m_acceptor.async_accept(m_io, [this](boost::system::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted || !m_acceptor.is_open())
            return;
        if (error) {
            // Out of descriptors, most likely: try again shortly instead of spinning.
            m_retry.expires_after(std::chrono::milliseconds(100));
            m_retry.async_wait([this](boost::system::error_code waitError) {
                if (!waitError)
                    accept();
            });
            return;
        }
        serve(std::move(socket));
        // Each asynchronous accept completes on a later turn of the loop, after everything else
        // that is ready. Under load a turn takes milliseconds and clients arrive faster than
        // one a turn, so the connections already waiting are taken now.
        for (int taken = 0; taken < kAcceptBurst; ++taken) {
            tcp::socket waiting(m_io);
            m_acceptor.accept(waiting, error);
            if (error)
                break;
            serve(std::move(waiting));
        }
        accept();
    });
}

void HttpServer::serve(tcp::socket socket)
{
    boost::system::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error)
        return;
    // Behind a trusted proxy every client comes through the proxy's few addresses: the clients'
    // own addresses are known only from the requests, so only the total caps those connections.
    const bool proxied = !m_registry->clientAddressHeader.empty() && m_registry->addresses.trusted(peer.address());
    std::string bucket = proxied ? std::string() : ClientAddress::bucket(peer.address());
    if (!m_registry->limits.open(bucket)) {
        turnAway(socket);
        return;
    }
    socket.set_option(tcp::no_delay(true), error);
    std::make_shared<HttpSession>(std::move(socket), *m_handler, m_registry, std::move(bucket))->start();
}

void HttpServer::turnAway(tcp::socket &socket)
{
    // A new connection's send buffer is empty, so the answer goes out without waiting; what the
    // client sent already is read away, else closing would reset the connection and might
    // destroy the answer before the client reads it.
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.send(net::buffer(kTooManyConnections), 0, ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    std::array<char, 4096> discard;
    socket.receive(net::buffer(discard), 0, ignored);
    socket.close(ignored);
}

void HttpServer::shutdown()
{
    m_registry->stopping = true;
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_retry.cancel();
    const std::vector<HttpSession *> open(m_registry->sessions.begin(), m_registry->sessions.end());
    for (HttpSession *session : open)
        session->closeIfIdle();
}

} // namespace velloria::gateway
