#include "http_session.h"

#include "access_log.h"
#include "error_body.h"
#include "gateway_handler.h"
#include "request_router.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <vector>

namespace velloria::gateway {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;

namespace {

constexpr auto kReadTimeout = std::chrono::seconds(30);
constexpr auto kWriteTimeout = std::chrono::seconds(60);
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
constexpr std::size_t kMaxDrainBytes = 1 << 20;
// A client that reads a stream far slower than it comes is let go rather than buffered for.
constexpr std::size_t kMaxQueuedBytes = 4 << 20;

std::string clientAddress(const http::request<http::string_body> &request,
                          const std::string &header, const net::ip::tcp::socket &socket)
{
    if (!header.empty()) {
        const auto field = request.find(header);
        if (field != request.end()) {
            std::string_view value(field->value().data(), field->value().size());
            value = value.substr(0, value.find(','));
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            while (!value.empty() && value.back() == ' ')
                value.remove_suffix(1);
            if (!value.empty())
                return std::string(value.substr(0, 64));
        }
    }
    beast::error_code error;
    const auto peer = socket.remote_endpoint(error);
    return error ? std::string("unknown") : peer.address().to_string();
}

} // namespace

HttpSession::HttpSession(net::ip::tcp::socket socket, GatewayHandler &handler,
                         std::shared_ptr<SessionRegistry> registry)
    : m_stream(std::move(socket)), m_handler(handler), m_registry(std::move(registry))
{
    m_registry->sessions.insert(this);
}

HttpSession::~HttpSession()
{
    m_registry->sessions.erase(this);
}

void HttpSession::start()
{
    readRequest();
}

void HttpSession::closeIfIdle()
{
    if (m_state == State::Reading && m_parser && !m_parser->got_some()) {
        beast::error_code ignored;
        m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
        m_stream.socket().close(ignored);
    }
}

void HttpSession::readRequest()
{
    m_state = State::Reading;
    m_parser.emplace();
    m_parser->body_limit(kMaxBodyBytes);
    m_parser->header_limit(kMaxHeaderBytes);
    m_stream.expires_after(kReadTimeout);
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->onHeader(error);
                            });
}

void HttpSession::onHeader(beast::error_code error)
{
    if (error || m_parser->is_done()) {
        onRead(error);
        return;
    }
    // A client that waits to be asked for its body (curl does for larger bodies) would otherwise
    // wait a second or more before sending it.
    if (beast::iequals(m_parser->get()[http::field::expect], "100-continue")) {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        net::async_write(m_stream, net::buffer(kContinue),
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 self->onRead(error);
                             else
                                 self->readBody();
                         });
        return;
    }
    readBody();
}

void HttpSession::readBody()
{
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         self->onRead(error);
                     });
}

void HttpSession::onRead(beast::error_code error)
{
    m_started = std::chrono::steady_clock::now();
    if (error == http::error::body_limit) {
        m_method = std::string(m_parser->get().method_string());
        m_path = RequestRouter::loggedPath(m_parser->get().target());
        refuse(413, "the request body is larger than 64 KB");
        return;
    }
    if (error && error.category() == beast::http::make_error_code(http::error::bad_method).category()
        && error != http::error::end_of_stream && m_parser->got_some()) {
        refuse(400, "the request is not well-formed HTTP");
        return;
    }
    if (error) {
        m_state = State::Closed;
        beast::error_code ignored;
        m_stream.socket().close(ignored);
        return;
    }

    auto &request = m_parser->get();
    m_method = std::string(request.method_string());
    m_path = RequestRouter::loggedPath(request.target());
    m_keepAlive = request.keep_alive();
    m_headOnly = request.method() == http::verb::head;
    m_status = 0;
    m_bodyBytes = 0;
    GatewayRequest forwarded;
    forwarded.method = m_method;
    forwarded.target = std::string(request.target());
    forwarded.authorization = std::string(request[http::field::authorization]);
    forwarded.clientAddress = clientAddress(request, m_registry->clientAddressHeader, m_stream.socket());
    if (const auto origin = request.find(http::field::origin); origin != request.end())
        forwarded.origin = std::string(origin->value());
    forwarded.body = std::move(request.body());
    m_state = State::Handling;
    // While the gateway works on the answer nothing is read, so no time-out runs.
    m_stream.expires_never();
    m_handler.handle(forwarded, shared_from_this());
}

void HttpSession::refuse(unsigned status, const std::string &message)
{
    m_keepAlive = false;
    m_headOnly = false;
    m_state = State::Handling;
    reply(status, "application/json", errorBody(m_path, status, message));
}

std::string HttpSession::head(unsigned status, const std::string &contentType,
                              const HeaderList &headers, const std::string &length) const
{
    const auto reason = http::obsolete_reason(http::int_to_status(status));
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size())
                      + "\r\nServer: velloria-gateway\r\n";
    if (!contentType.empty())
        out += "Content-Type: " + contentType + "\r\n";
    out += length;
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += m_keepAlive && !m_registry->stopping ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    return out + "\r\n";
}

void HttpSession::reply(unsigned status, const std::string &contentType, std::string body,
                        const HeaderList &headers)
{
    if (m_state != State::Handling)
        return;
    m_status = status;
    m_state = State::Finishing;
    std::string bytes = head(status, contentType, headers,
                             "Content-Length: " + std::to_string(body.size()) + "\r\n");
    if (!m_headOnly) {
        m_bodyBytes = body.size();
        bytes += body;
    }
    queue(std::move(bytes));
}

void HttpSession::beginStream(const std::string &contentType)
{
    if (m_state != State::Handling)
        return;
    m_status = 200;
    m_state = State::Streaming;
    // Proxies in front (nginx and others) are asked not to hold pieces back.
    queue(head(200, contentType, {{"Cache-Control", "no-cache"}, {"X-Accel-Buffering", "no"}},
               "Transfer-Encoding: chunked\r\n"));
}

void HttpSession::sendChunk(std::string bytes)
{
    if (m_state != State::Streaming || bytes.empty())
        return;
    if (m_queuedBytes > kMaxQueuedBytes) {
        m_keepAlive = false;
        beast::error_code ignored;
        m_stream.socket().cancel(ignored);
        return;
    }
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    m_bodyBytes += bytes.size();
    queue(size + std::move(bytes) + "\r\n");
}

void HttpSession::endStream()
{
    if (m_state != State::Streaming)
        return;
    m_state = State::Finishing;
    queue("0\r\n\r\n");
}

void HttpSession::abortStream()
{
    if (m_state != State::Streaming)
        return;
    m_keepAlive = false;
    m_state = State::Finishing;
    if (!m_writing)
        finishExchange();
}

void HttpSession::onClientGone(std::function<void()> handler)
{
    m_onGone = std::move(handler);
}

void HttpSession::noteReason(std::string reason)
{
    m_reason = std::move(reason);
}

void HttpSession::queue(std::string bytes)
{
    m_queuedBytes += bytes.size();
    m_outbox.push_back(std::move(bytes));
    if (!m_writing)
        writeNext();
}

void HttpSession::writeNext()
{
    m_writing = true;
    // Whatever has queued up goes out in one write: under load, pieces share a system call.
    const std::size_t count = std::min<std::size_t>(m_outbox.size(), 64);
    std::vector<net::const_buffer> buffers;
    buffers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        buffers.push_back(net::buffer(m_outbox[i]));
    m_stream.expires_after(kWriteTimeout);
    net::async_write(m_stream, buffers,
                     [self = shared_from_this(), count](beast::error_code error, std::size_t) {
                         for (std::size_t i = 0; i < count; ++i) {
                             self->m_queuedBytes -= self->m_outbox.front().size();
                             self->m_outbox.pop_front();
                         }
                         if (error) {
                             self->m_writing = false;
                             self->m_outbox.clear();
                             self->m_queuedBytes = 0;
                             self->clientGone();
                             return;
                         }
                         if (!self->m_outbox.empty()) {
                             self->writeNext();
                             return;
                         }
                         self->m_writing = false;
                         if (self->m_state == State::Finishing)
                             self->finishExchange();
                         else
                             self->m_stream.expires_never();
                     });
}

void HttpSession::clientGone()
{
    const bool unfinished = m_state == State::Streaming || m_state == State::Handling;
    m_keepAlive = false;
    m_state = State::Finishing;
    if (unfinished && m_onGone)
        std::exchange(m_onGone, nullptr)();
    finishExchange();
}

void HttpSession::finishExchange()
{
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
    AccessLog::write(m_method, m_path, m_status, ms, m_bodyBytes, m_reason);
    m_reason.clear();
    m_onGone = nullptr;
    if (m_keepAlive && !m_registry->stopping) {
        readRequest();
        return;
    }
    closeGracefully();
}

void HttpSession::closeGracefully()
{
    m_state = State::Closed;
    beast::error_code ignored;
    m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    // Reading what the client still sends lets it see the answer before the connection closes.
    m_stream.expires_after(std::chrono::seconds(2));
    drain();
}

void HttpSession::drain()
{
    m_stream.async_read_some(net::buffer(m_drainBuffer),
                             [self = shared_from_this()](beast::error_code error, std::size_t n) {
                                 self->m_drained += n;
                                 if (!error && self->m_drained < kMaxDrainBytes) {
                                     self->drain();
                                     return;
                                 }
                                 beast::error_code ignored;
                                 self->m_stream.socket().close(ignored);
                             });
}

} // namespace velloria::gateway
