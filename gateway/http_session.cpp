/*
 * Runs one client connection as a state machine over an asio socket. RequestReader parses the
 * bytes that async_read_some puts into its buffer, and a complete request goes to the
 * GatewayHandler. The handler answers through the Exchange calls (reply, replyFrom, or beginStream
 * and the chunk calls), which all append to one outbox that a single write at a time drains.
 * m_state decides what a finished read means: in Reading it feeds the parser, while an answer is
 * worked on it only watches for the client leaving, and once Closed it drains. Completion handlers
 * hold a shared_ptr, so the session lives while any read, write or body pull is outstanding.
 */
#include "http_session.h"

#include "access_log.h"
#include "error_body.h"
#include "gateway_handler.h"
#include "request_router.h"

#include <boost/asio/write.hpp>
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
// Once Closed, at most 1 << 20 = 1,048,576 bytes from the client are read and thrown away before
// the socket is closed outright.
constexpr std::size_t kMaxDrainBytes = 1 << 20;
// A client that reads a stream far slower than it comes is let go rather than buffered for.
constexpr std::size_t kMaxQueuedBytes = 4 << 20;
// A body from a source is asked for a piece at a time while less than this waits to be sent.
constexpr std::size_t kPieceBytes = 64 * 1024;
// pullPiece asks for more only below this mark: with 250 KiB queued one more 64 KiB piece is
// pulled, so a sourced body keeps the outbox near 320 KiB at most.
constexpr std::size_t kLowWaterBytes = 256 * 1024;

// Gives "unknown" when the peer endpoint cannot be read; otherwise it passes the peer address and
// the values of every field named by clientAddressHeader, in order, to the registry's
// ClientAddress. The string_views point into the request and are used only within this call.
std::string clientAddress(const RequestReader::Request &request, const SessionRegistry &registry,
                          const net::ip::tcp::socket &socket)
{
    beast::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error)
        return "unknown";
    std::vector<std::string_view> named;
    if (!registry.clientAddressHeader.empty()) {
        for (auto [field, end] = request.equal_range(registry.clientAddressHeader); field != end; ++field)
            named.emplace_back(field->value().data(), field->value().size());
    }
    return registry.addresses.resolve(peer.address(), named);
}

} // namespace

HttpSession::HttpSession(net::ip::tcp::socket socket, GatewayHandler &handler,
                         std::shared_ptr<SessionRegistry> registry, std::string bucket)
    : m_socket(std::move(socket)), m_readDeadline(m_socket.get_executor()),
      m_writeDeadline(m_socket.get_executor()), m_handler(handler), m_registry(std::move(registry)),
      m_bucket(std::move(bucket))
{
    m_registry->sessions.insert(this);
}

HttpSession::~HttpSession()
{
    // The registry then holds only live sessions, and the bucket is handed back to the shared
    // limits that counted it before construction.
    m_registry->sessions.erase(this);
    m_registry->limits.close(m_bucket);
}

void HttpSession::start()
{
    readRequest();
}

void HttpSession::closeIfIdle()
{
    // Only a session that waits between requests, with no partial request in its reader, is closed
    // here; one with an answer under way closes later, through finishExchange, which sees
    // stopping.
    if (m_state == State::Reading && m_reader.idle()) {
        beast::error_code ignored;
        m_socket.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
        closeNow();
    }
}

void HttpSession::readRequest()
{
    m_state = State::Reading;
    // The reader's next() is deferred until no read writes into its buffer; beginRequest runs it
    // either just below or when the cancelled read ends.
    m_nextRequest = true;
    // Runs until dispatch cancels it: a client that does not complete its request within 30
    // seconds loses the connection.
    arm(m_readDeadline, kReadTimeout);
    // The read that watched the client during the answer writes into the reader's buffer, which
    // must stay as it is until the read ends: it is ended now, and its end starts on the request.
    if (m_reading) {
        beast::error_code ignored;
        m_socket.cancel(ignored);
        return;
    }
    beginRequest();
    advance();
}

void HttpSession::beginRequest()
{
    // exchange makes the reset happen once per request, though both readRequest and onReadSome
    // reach here.
    if (std::exchange(m_nextRequest, false))
        m_reader.next();
}

void HttpSession::advance()
{
    switch (m_reader.parse()) {
    case RequestReader::Progress::NeedMore:
        readSome();
        return;
    case RequestReader::Progress::HeaderComplete:
        // A client that waits to be asked for its body (curl does for larger bodies) would
        // otherwise wait a second or more before sending it.
        if (m_reader.expectsContinue()) {
            // Written directly, outside the outbox: no answer is queued yet, and the body read
            // starts only once it is out.
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(m_socket, net::buffer(kContinue),
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 if (error) {
                                     self->closeNow();
                                     return;
                                 }
                                 self->readSome();
                             });
            return;
        }
        readSome();
        return;
    case RequestReader::Progress::Complete:
        dispatch();
        return;
    case RequestReader::Progress::Refused:
        // A refused request still gets its method and path logged, and refuse makes the connection
        // close after the error answer.
        m_started = std::chrono::steady_clock::now();
        m_method = std::string(m_reader.request().method_string());
        m_path = RequestRouter::loggedPath(m_reader.request().target());
        refuse(m_reader.refusal().status, m_reader.refusal().message);
        return;
    }
}

void HttpSession::readSome()
{
    // One read is outstanding at a time; the one running finds the state it completes in.
    if (m_reading)
        return;
    // With no room, no read is started and m_reading stays false, so a later call can start one.
    const net::mutable_buffer space = m_reader.space();
    if (space.size() == 0)
        return;
    m_reading = true;
    m_socket.async_read_some(space, [self = shared_from_this()](beast::error_code error, std::size_t n) {
        self->m_reading = false;
        self->onReadSome(error, n);
    });
}

void HttpSession::onReadSome(beast::error_code error, std::size_t bytes)
{
    // Bytes are committed before the state is looked at, so even a read that ends in an error
    // keeps what arrived.
    m_reader.commit(bytes);
    switch (m_state) {
    case State::Reading:
        beginRequest();
        // operation_aborted on an open socket is the cancel from readRequest, not a failure:
        // parsing resumes on what the reader already holds, possibly a pipelined request.
        if (error == net::error::operation_aborted && m_socket.is_open()) {
            advance();
        } else if (error == net::error::eof) {
            // At end of input a request that is complete with what arrived is still answered, and
            // the connection closes after it; a half-sent one is dropped.
            if (m_reader.endOfInput() == RequestReader::Progress::NeedMore) {
                closeNow();
                return;
            }
            m_keepAlive = false;
            advance();
        } else if (error) {
            closeNow();
        } else {
            advance();
        }
        return;
    case State::Handling:
    case State::Streaming:
    case State::Sending:
        // What the client sends meanwhile is its next request, read until the buffer is full; its
        // leaving ends this one.
        if (error) {
            clientGone();
            return;
        }
        readSome();
        return;
    case State::Finishing:
        // The answer is complete and goes out still; the connection closes after it.
        if (error) {
            // The answer still goes out; with keep-alive off, finishExchange closes the connection
            // afterwards.
            m_keepAlive = false;
            return;
        }
        readSome();
        return;
    case State::Closed:
        m_drained += bytes;
        m_reader.discard();
        // Draining stops at the first error, at end of input or after 1 MiB; the 2-second deadline
        // from closeGracefully closes the socket sooner if the client keeps sending.
        if (!error && m_drained < kMaxDrainBytes) {
            readSome();
            return;
        }
        closeNow();
        return;
    }
}

void HttpSession::dispatch()
{
    auto &request = m_reader.request();
    m_started = std::chrono::steady_clock::now();
    m_method = std::string(request.method_string());
    m_path = RequestRouter::loggedPath(request.target());
    // Keep-alive only ever turns off within a connection: after an end of input or a refusal,
    // later requests cannot turn it on again.
    m_keepAlive = m_keepAlive && request.keep_alive();
    m_headOnly = request.method() == http::verb::head;
    // Reset per request, since the previous exchange's log fields are still set.
    m_status = 0;
    m_bodyBytes = 0;
    GatewayRequest forwarded;
    forwarded.method = m_method;
    forwarded.target = std::string(request.target());
    forwarded.authorization = std::string(request[http::field::authorization]);
    forwarded.clientAddress = clientAddress(request, *m_registry, m_socket);
    if (const auto origin = request.find(http::field::origin); origin != request.end())
        forwarded.origin = std::string(origin->value());
    forwarded.body = std::move(request.body());
    m_state = State::Handling;
    // While the gateway works on the answer only the client's leaving is watched for: no time-out.
    m_readDeadline.cancel();
    // This read runs under Handling, so onReadSome takes its bytes as the next request and an
    // error as the client leaving.
    readSome();
    // The handler may answer inside this call or later; each answer method checks m_state, so a
    // second reply is ignored.
    m_handler.handle(forwarded, shared_from_this());
}

void HttpSession::refuse(unsigned status, const std::string &message)
{
    m_keepAlive = false;
    m_headOnly = false;
    // Handling lets the error answer past reply's guard; reply then moves on to Finishing.
    m_state = State::Handling;
    reply(status, "application/json", errorBody(m_path, status, message));
}

std::string HttpSession::head(unsigned status, const std::string &contentType,
                              const HeaderList &headers, const std::string &length) const
{
    // The reason phrase comes from Beast's table: 404 gives the status line "HTTP/1.1 404 Not
    // Found".
    const auto reason = http::obsolete_reason(http::int_to_status(status));
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size())
                      + "\r\nServer: velloria-gateway\r\n";
    if (!contentType.empty())
        out += "Content-Type: " + contentType + "\r\n";
    out += length;
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Uses the same test as finishExchange, so the client is told close exactly when the session
    // will close.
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
    // Content-Length always gives the body's full length, even for HEAD, where the body itself is
    // left out and m_bodyBytes stays 0.
    std::string bytes = head(status, contentType, headers,
                             "Content-Length: " + std::to_string(body.size()) + "\r\n");
    if (!m_headOnly) {
        m_bodyBytes = body.size();
        bytes += body;
    }
    queue(std::move(bytes));
}

void HttpSession::replyFrom(unsigned status, const std::string &contentType, std::uint64_t length,
                            std::shared_ptr<BodySource> source, const HeaderList &headers)
{
    if (m_state != State::Handling)
        return;
    m_status = status;
    // For HEAD or a length of 0 only the head goes out and the source is never asked; otherwise
    // onPiece holds the source to the announced length.
    const bool bodyFollows = !m_headOnly && length > 0;
    m_state = bodyFollows ? State::Sending : State::Finishing;
    queue(head(status, contentType, headers, "Content-Length: " + std::to_string(length) + "\r\n"));
    if (!bodyFollows)
        return;
    m_source = std::move(source);
    m_sourceLeft = length;
    pullPiece();
}

void HttpSession::pullPiece()
{
    if (m_state != State::Sending || m_pulling || m_queuedBytes >= kLowWaterBytes)
        return;
    m_pulling = true;
    // At most 64 KiB and never more than is left: with 100,000 bytes left, the first request is
    // for 65,536 and the second for 34,464.
    m_source->next(std::size_t(std::min<std::uint64_t>(kPieceBytes, m_sourceLeft)),
                   [self = shared_from_this()](Result<std::string> piece) { self->onPiece(std::move(piece)); });
}

void HttpSession::onPiece(Result<std::string> piece)
{
    m_pulling = false;
    // A piece that arrives after a cut or after the client left is dropped.
    if (m_state != State::Sending)
        return;
    if (!piece) {
        cut(piece.error());
        return;
    }
    // An empty piece would never finish the body and a larger one would overrun the Content-Length
    // already sent.
    if (piece->empty() || piece->size() > m_sourceLeft) {
        cut("the body is not the length announced");
        return;
    }
    m_sourceLeft -= piece->size();
    m_bodyBytes += piece->size();
    // The last piece switches to Finishing before it is queued, so the write that sends it calls
    // finishExchange.
    if (m_sourceLeft == 0) {
        m_source.reset();
        m_state = State::Finishing;
    }
    queue(std::move(*piece));
    pullPiece();
}

// The head announced a length, so a short body can only be shown by closing; the exchange ends now
// if nothing is being written, else when the current write completes.
void HttpSession::cut(std::string reason)
{
    m_reason = std::move(reason);
    m_source.reset();
    m_keepAlive = false;
    m_state = State::Finishing;
    if (!m_writing)
        finishExchange();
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
    // A client more than 4 MiB behind is dropped: the cancel fails the watching read and any
    // write, and their errors reach clientGone.
    if (m_queuedBytes > kMaxQueuedBytes) {
        m_keepAlive = false;
        beast::error_code ignored;
        m_socket.cancel(ignored);
        return;
    }
    char size[20];
    // The chunk size line is in hex, so 300 bytes give "12c\r\n"; 20 characters hold 16 hex
    // digits, CRLF and the terminator.
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    m_bodyBytes += bytes.size();
    queue(size + std::move(bytes) + "\r\n");
}

void HttpSession::endStream()
{
    if (m_state != State::Streaming)
        return;
    m_state = State::Finishing;
    // The zero-length chunk ends the chunked body, and Finishing makes the write that carries it
    // finish the exchange.
    queue("0\r\n\r\n");
}

void HttpSession::abortStream()
{
    if (m_state != State::Streaming)
        return;
    // Without the last chunk the client gets an incomplete body, so the connection must close.
    m_keepAlive = false;
    m_state = State::Finishing;
    if (!m_writing)
        finishExchange();
}

void HttpSession::onClientGone(std::function<void()> handler)
{
    // A client can leave while the answer waits on something (the shared limits): the handler
    // learns of it at once.
    if (m_clientLeft) {
        handler();
        return;
    }
    // One handler is held; a later call replaces it, and finishExchange drops it so it never fires
    // for a following request.
    m_onGone = std::move(handler);
}

void HttpSession::noteReason(std::string reason)
{
    m_reason = std::move(reason);
}

void HttpSession::queue(std::string bytes)
{
    // Counts bytes queued but not yet written; pullPiece and sendChunk read it for flow control.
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
    // Re-armed for each write, so the 60 seconds apply to every write, not the whole answer.
    arm(m_writeDeadline, kWriteTimeout);
    net::async_write(m_socket, buffers,
                     [self = shared_from_this(), count](beast::error_code error, std::size_t) {
                         // Only the strings this write covered are dropped; more may have been
                         // queued while it ran.
                         for (std::size_t i = 0; i < count; ++i) {
                             self->m_queuedBytes -= self->m_outbox.front().size();
                             self->m_outbox.pop_front();
                         }
                         if (error) {
                             // m_writing is cleared first, so clientGone sees no write under way
                             // and finishes the exchange itself.
                             self->m_writing = false;
                             self->m_outbox.clear();
                             self->m_queuedBytes = 0;
                             self->clientGone();
                             return;
                         }
                         // The room this write freed may let the source be asked for its next
                         // piece before the outbox is checked.
                         self->pullPiece();
                         if (!self->m_outbox.empty()) {
                             self->writeNext();
                             return;
                         }
                         self->m_writing = false;
                         // With nothing left to send, a complete answer ends the exchange;
                         // otherwise the deadline stops so a slow handler is not timed out.
                         if (self->m_state == State::Finishing)
                             self->finishExchange();
                         else
                             self->m_writeDeadline.cancel();
                     });
}

void HttpSession::clientGone()
{
    // Only an answer under way counts: then the leaving is recorded for the log and the handler
    // told; once Finishing it is just a closing connection.
    const bool unfinished =
        m_state == State::Streaming || m_state == State::Handling || m_state == State::Sending;
    if (m_state == State::Closed)
        return;
    m_keepAlive = false;
    m_state = State::Finishing;
    m_source.reset();
    if (unfinished) {
        m_clientLeft = true;
        if (m_reason.empty())
            m_reason = "the client went away";
        if (m_onGone)
            std::exchange(m_onGone, nullptr)();
    }
    // A write under way ends in an error too, and finishes the exchange then.
    if (m_writing) {
        beast::error_code ignored;
        m_socket.cancel(ignored);
        return;
    }
    finishExchange();
}

void HttpSession::finishExchange()
{
    // Milliseconds from the request's arrival, set in dispatch or on refusal, to the last byte
    // written.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
    AccessLog::write(m_method, m_path, m_status, ms, m_bodyBytes, m_reason);
    m_reason.clear();
    m_onGone = nullptr;
    // A session that answered while the gateway was stopping closes rather than wait for another
    // request.
    if (m_keepAlive && !m_registry->stopping) {
        readRequest();
        return;
    }
    closeGracefully();
}

void HttpSession::closeGracefully()
{
    m_state = State::Closed;
    m_writeDeadline.cancel();
    beast::error_code ignored;
    // Only the sending side is shut: the client gets end of input after the answer, while its own
    // bytes can still be read.
    m_socket.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    // Reading what the client still sends lets it see the answer before the connection closes.
    arm(m_readDeadline, std::chrono::seconds(2));
    // A read already outstanding carries on in the Closed state; otherwise the buffer is emptied
    // so the drain has room.
    if (!m_reading) {
        m_reader.discard();
        readSome();
    }
}

void HttpSession::closeNow()
{
    m_state = State::Closed;
    m_readDeadline.cancel();
    m_writeDeadline.cancel();
    beast::error_code ignored;
    m_socket.close(ignored);
}

void HttpSession::arm(net::steady_timer &timer, std::chrono::steady_clock::duration limit)
{
    timer.expires_after(limit);
    // The timer does not keep the session: a closed one goes at once, and its timers with it.
    timer.async_wait([weak = weak_from_this()](beast::error_code error) {
        // A cancelled or re-armed timer ends with an error and does nothing; only a real expiry
        // closes the socket.
        if (error)
            return;
        if (const auto self = weak.lock()) {
            beast::error_code ignored;
            // Closing fails the outstanding read or write, and its handler then ends the exchange.
            self->m_socket.close(ignored);
        }
    });
}

} // namespace velloria::gateway
