#include "stream_load.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <utility>

namespace velloria::bench {

std::string summary(const StreamFigures &f, int streams)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d/%d streams complete in %.1f s; first piece p50 %.2f ms p99 %.2f ms; "
                  "other pieces p50 %.2f ms p99 %.2f ms",
                  f.completed, streams, f.wallSeconds, percentile(f.firstPieceMs, 50), percentile(f.firstPieceMs, 99),
                  percentile(f.otherPieceMs, 50), percentile(f.otherPieceMs, 99));
    return text;
}

// Each stream holds a socket, so the soft descriptor limit is raised to the hard one; a failure is
// ignored.
void raiseDescriptorLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

namespace {

using boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

const std::string kQuestion =
    R"({"model":"app","messages":[{"role":"user","content":"Tell a story"}],"stream":true})";

// One stream's state, shared by every handler that captures its shared_ptr, so it lives as long as
// an operation is pending.
struct Client {
    Client(boost::asio::io_context &io, StreamFigures &figures, int pieces, const std::string &request,
           int &running, boost::asio::steady_timer &deadline)
        : socket(io), arrival(io), figures(figures), expected(pieces), request(request), running(running),
          deadline(deadline)
    {
    }

    // Reads the pieces out of what has arrived; true once the stream has ended.
    bool take(const char *data, std::size_t length)
    {
        // Taken once per read, so all pieces in one read share the same arrival time.
        const long long now = std::chrono::nanoseconds(Clock::now().time_since_epoch()).count();
        received.append(data, length);
        if (!statusSeen) {
            // Nothing is judged until the whole status line is in.
            if (received.find("\r\n") == std::string::npos)
                return false;
            statusSeen = true;
            if (received.rfind("HTTP/1.1 200 ", 0) != 0)
                return fail("status: " + received.substr(0, received.find("\r\n")));
        }
        constexpr std::string_view marker = "\"content\":\"";
        std::size_t at;
        // The stamp is the digits between the marker and the next '|', read as nanoseconds of the
        // steady clock this process also reads.
        while ((at = received.find(marker, scanned)) != std::string::npos) {
            const std::size_t bar = received.find('|', at);
            // A piece without its '|' yet waits for the next read; scanned stays before it, so it
            // is found again then.
            if (bar == std::string::npos)
                break;
            const long long sent = std::stoll(received.substr(at + marker.size(), bar - at - marker.size()));
            if (got++ == 0) {
                figures.firstPieceMs.push_back(double(now - sent) / 1e6);
                figures.firstPieceFromRequestMs.push_back(double(now - requested) / 1e6);
            } else {
                figures.otherPieceMs.push_back(double(now - sent) / 1e6);
            }
            // The next search starts from this bar, past the marker just read.
            scanned = bar;
        }
        // What is scanned is done with; keeping it would grow the buffer with every piece.
        received.erase(0, scanned);
        scanned = 0;
        // The end needs "data: [DONE]" and, after it, the chunked body's closing zero-length
        // chunk.
        const std::size_t done = received.find("data: [DONE]");
        if (done == std::string::npos || received.find("\r\n0\r\n\r\n", done) == std::string::npos)
            return false;
        // A stream that ends with more or fewer pieces than expected counts as failed, not
        // completed.
        if (got != expected)
            return fail(std::to_string(got) + " pieces");
        ++figures.completed;
        end();
        return true;
    }

    // Only the first failure of the whole run is kept; returning true tells take's callers the
    // stream is over.
    bool fail(const std::string &why)
    {
        if (figures.firstFailure.empty())
            figures.firstFailure = why;
        boost::system::error_code ignored;
        socket.close(ignored);
        end();
        return true;
    }

    // Once the last client is done, the deadline is the only work left: it is cancelled then, so
    // that the loop returns.
    void end()
    {
        // exchange makes end run once per client, so running drops by exactly one whatever path
        // ends the stream.
        if (std::exchange(finished, true))
            return;
        if (--running == 0)
            deadline.cancel();
    }

    tcp::socket socket;
    boost::asio::steady_timer arrival;
    StreamFigures &figures;
    const int expected;
    // Refers to run's request string, which outlives io.run and so every client.
    const std::string &request;
    int &running;
    boost::asio::steady_timer &deadline;
    std::array<char, 16384> buffer;
    std::string received;
    // Where the next marker search in received starts.
    std::size_t scanned = 0;
    bool statusSeen = false;
    int got = 0;
    bool finished = false;
    // Nanoseconds when the arrival timer fired and connecting began, used for
    // firstPieceFromRequestMs.
    long long requested = 0;
};

void readOn(const std::shared_ptr<Client> &client)
{
    // One read is pending at a time; the captured shared_ptr keeps the client alive until its
    // handler runs.
    client->socket.async_read_some(boost::asio::buffer(client->buffer),
                                   [client](boost::system::error_code error, std::size_t length) {
                                       if (error) {
                                           client->fail("read: " + error.message());
                                           return;
                                       }
                                       if (client->take(client->buffer.data(), length)) {
                                           client->socket.close(error);
                                           return;
                                       }
                                       readOn(client);
                                   });
}

} // namespace

// Nearest rank: index floor(p/100 × n), clamped to the last; for 10 values p50 is index 5 and p99
// index 9. Values come by value, so sorting leaves the caller's order alone.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p / 100 * double(values.size())))];
}

StreamLoad::StreamLoad(int port, std::string authorization)
    : m_port(port), m_authorization(std::move(authorization))
{
}

StreamFigures StreamLoad::run(int streams, int pieces, std::chrono::microseconds arrivalSpread,
                              std::chrono::seconds limit)
{
    StreamFigures figures;
    // The hint 1 tells Asio that a single thread runs the loop, which the unguarded shared
    // counters need.
    boost::asio::io_context io(1);
    const tcp::endpoint server(boost::asio::ip::address_v4::loopback(), std::uint16_t(m_port));
    std::string request = "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port)
                          + "\r\nContent-Type: application/json\r\nContent-Length: "
                          + std::to_string(kQuestion.size()) + "\r\n";
    if (!m_authorization.empty())
        request += "Authorization: " + m_authorization + "\r\n";
    request += "\r\n" + kQuestion;

    // Starting 200 ms ahead leaves time to set every client up before the first arrival, and
    // wallSeconds counts from this point.
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(200);
    boost::asio::steady_timer deadline(io);
    int running = streams;
    for (int i = 0; i < streams; ++i) {
        auto client = std::make_shared<Client>(io, figures, pieces, request, running, deadline);
        // Client i arrives i spreads after the start: with a spread of 1 ms, 100 streams arrive
        // over 99 ms.
        client->arrival.expires_at(start + i * arrivalSpread);
        client->arrival.async_wait([client, server](boost::system::error_code) {
            client->requested = std::chrono::nanoseconds(Clock::now().time_since_epoch()).count();
            client->socket.async_connect(server, [client](boost::system::error_code error) {
                if (error) {
                    client->fail("connect: " + error.message());
                    return;
                }
                client->socket.set_option(tcp::no_delay(true), error);
                boost::asio::async_write(client->socket, boost::asio::buffer(client->request),
                                         [client](boost::system::error_code error, std::size_t) {
                                             if (error)
                                                 client->fail("write: " + error.message());
                                             else
                                                 readOn(client);
                                         });
            });
        });
    }
    deadline.expires_at(start + limit);
    // A cancel reaches this handler with an error and does nothing; only a real expiry records the
    // timeout and stops the loop with streams unfinished.
    deadline.async_wait([&](boost::system::error_code error) {
        if (error)
            return;
        if (figures.firstFailure.empty())
            figures.firstFailure = "still running after " + std::to_string(limit.count()) + " s";
        io.stop();
    });
    io.run();
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return figures;
}

} // namespace velloria::bench
