#include "http_server.h"

#include <boost/asio/ip/address.hpp>

#include <vector>

namespace velloria::gateway {

namespace net = boost::asio;
using net::ip::tcp;

HttpServer::HttpServer(net::io_context &io, std::string clientAddressHeader)
    : m_io(io), m_acceptor(io), m_retry(io), m_registry(std::make_shared<SessionRegistry>())
{
    m_registry->clientAddressHeader = std::move(clientAddressHeader);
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
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), *m_handler, m_registry)->start();
        accept();
    });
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
