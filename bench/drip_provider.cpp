/*
 * Serves fake chat requests on one io_context thread, so every handler runs there and the
 * connections and m_streaming need no locks. start arms the accept loop and the ticker before run
 * begins. read splits incoming bytes into requests by head and Content-Length. answer either sends
 * a whole JSON reply or sends chunked headers and adds the connection to m_streaming. tick then
 * emits each due piece as a chunk, and send keeps one write in flight per connection. Handlers
 * hold the Connection by shared_ptr, so it lives until the last pending operation lets go.
 */
#include "drip_provider.h"

#include "chat_answers.h"

#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace velloria::bench {

namespace {

using boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Requests are a few hundred bytes; anything near this is not a chat request.
constexpr std::size_t kMaxRequestBytes = 1 << 20;
// Pieces leave only on ticks, so a stream's timing is rounded to this millisecond grid.
constexpr auto kTick = std::chrono::milliseconds(1);

// HTTP chunked framing: the size in hex, CRLF, the payload, CRLF; a 26-byte payload gets "1a\r\n"
// in front.
std::string chunk(const std::string &payload)
{
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", payload.size());
    return size + payload + "\r\n";
}

// The value of Content-Length in a request head, 0 when there is none.
std::size_t contentLength(std::string_view head)
{
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Lowercasing matches any spelling of the header name, and the leading CRLF matches only at a
    // line start. 17 is the length of the searched text, so strtoull begins at the value and skips
    // its spaces.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    return std::strtoull(lower.c_str() + at + 17, nullptr, 10);
}

bool asksForStream(const std::string &body)
{
    // Whitespace is dropped so "stream": true and "stream":true both match.
    std::string compact;
    std::copy_if(body.begin(), body.end(), std::back_inserter(compact),
                 [](unsigned char c) { return !std::isspace(c); });
    return compact.find("\"stream\":true") != std::string::npos;
}

} // namespace

struct DripProvider::Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}

    tcp::socket socket;
    std::array<char, 4096> buffer;
    std::string received;
    // Bytes of the write in flight, which must stay unchanged until it completes; later bytes wait
    // in queued.
    std::string sending;
    std::string queued;
    // Cleared after a socket error, so tick drops the connection and send stops writing to it.
    bool open = true;
    // The next piece of a streamed answer, and when it is due.
    int next = 0;
    Clock::time_point due;
};

DripProvider::DripProvider(int pieces, std::chrono::milliseconds interval)
    : m_pieces(pieces), m_interval(interval)
{
}

DripProvider::~DripProvider()
{
    // Stopping makes run return so the thread can be joined; pending handlers are abandoned.
    m_io.stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool DripProvider::start()
{
    boost::system::error_code error;
    const tcp::endpoint loopback(boost::asio::ip::address_v4::loopback(), 0);
    m_acceptor.open(loopback.protocol(), error);
    if (!error)
        m_acceptor.bind(loopback, error);
    if (!error)
        m_acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error)
        return false;
    m_port = m_acceptor.local_endpoint().port();
    // Work is armed before run starts, since run returns at once when it has nothing to wait on.
    accept();
    m_nextTick = Clock::now() + kTick;
    tick();
    m_thread = std::thread([this] { m_io.run(); });
    return true;
}

std::string DripProvider::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/v1";
}

void DripProvider::accept()
{
    m_acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (error)
            return;
        // Disables Nagle's algorithm so small chunks go out without delay.
        socket.set_option(tcp::no_delay(true), error);
        read(std::make_shared<Connection>(std::move(socket)));
        accept();
    });
}

void DripProvider::read(const std::shared_ptr<Connection> &connection)
{
    Connection &c = *connection;
    c.socket.async_read_some(boost::asio::buffer(c.buffer), [this, connection](boost::system::error_code error,
                                                                                std::size_t length) {
        Connection &c = *connection;
        // No new read is armed here, so the read loop ends.
        if (error || c.received.size() + length > kMaxRequestBytes) {
            c.open = false;
            c.socket.close(error);
            return;
        }
        c.received.append(c.buffer.data(), length);
        // One read may hold several requests, or part of one, which stays in received for the next
        // read. Example: a head ending at 100 with Content-Length 50 gives body bytes 104 to 153,
        // and 154 bytes are erased.
        for (;;) {
            const std::size_t headEnd = c.received.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                break;
            const std::size_t bodyStart = headEnd + 4;
            const std::size_t bodyLength = contentLength(std::string_view(c.received).substr(0, headEnd));
            if (c.received.size() - bodyStart < bodyLength)
                break;
            const std::string body = c.received.substr(bodyStart, bodyLength);
            c.received.erase(0, bodyStart + bodyLength);
            answer(connection, body);
        }
        read(connection);
    });
}

void DripProvider::answer(const std::shared_ptr<Connection> &connection, const std::string &body)
{
    if (!asksForStream(body)) {
        const std::string json = test::chatCompletion("Dear friends");
        send(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                             + std::to_string(json.size()) + "\r\n\r\n" + json);
        return;
    }
    send(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n");
    connection->next = 0;
    // The first piece is due one interval after the headers.
    connection->due = Clock::now() + m_interval;
    m_streaming.push_back(connection);
}

void DripProvider::send(const std::shared_ptr<Connection> &connection, std::string bytes)
{
    Connection &c = *connection;
    c.queued += bytes;
    // Asio allows one write at a time on a socket; bytes sent meanwhile wait in queued until the
    // completion handler sends them.
    if (!c.sending.empty() || !c.open)
        return;
    c.sending.swap(c.queued);
    boost::asio::async_write(c.socket, boost::asio::buffer(c.sending),
                             [this, connection](boost::system::error_code error, std::size_t) {
                                 Connection &c = *connection;
                                 c.sending.clear();
                                 if (error) {
                                     c.open = false;
                                     c.socket.close(error);
                                     return;
                                 }
                                 if (!c.queued.empty())
                                     send(connection, {});
                             });
}

// One timer for all streams: a timer per stream would rearm the kernel's timer for every piece.
void DripProvider::tick()
{
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < m_streaming.size();) {
        const std::shared_ptr<Connection> &connection = m_streaming[i];
        Connection &c = *connection;
        if (c.open && c.due <= now) {
            // After the last piece comes the end event and the zero-size chunk that ends the
            // response; -1 marks the stream done.
            if (c.next == m_pieces) {
                send(connection, chunk(test::chatStreamEnd()) + "0\r\n\r\n");
                c.next = -1;
            } else {
                // Taken when the piece is built, so a reader on the same steady clock can measure
                // delivery delay.
                const long long stamp = std::chrono::nanoseconds(Clock::now().time_since_epoch()).count();
                const std::string role = c.next == 0 ? "\"role\":\"assistant\"," : "";
                const std::string delta = "{" + role + "\"content\":\"" + std::to_string(stamp) + "| word\"}";
                send(connection, chunk(test::chatChunkEvent(delta, "null")));
                ++c.next;
                // Advancing from the old due time keeps lateness from adding up; a late stream
                // catches up at one piece per tick.
                c.due += m_interval;
            }
        }
        if (!c.open || c.next < 0) {
            // Swapped out last: the connection may die here, and nothing of it is used after.
            m_streaming[i] = std::move(m_streaming.back());
            m_streaming.pop_back();
        } else {
            ++i;
        }
    }
    // Stays on the 1 ms grid, but when behind it fires at once instead of running every missed
    // tick. Example: grid time 10 ms, now 13 ms, so the timer is set to 13 ms.
    m_nextTick = std::max(m_nextTick + kTick, now);
    m_ticker.expires_at(m_nextTick);
    m_ticker.async_wait([this](boost::system::error_code error) {
        // An error (the timer cancelled or destroyed) ends the ticking.
        if (!error)
            tick();
    });
}

} // namespace velloria::bench
