#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velloria::bench {

// An OpenAI-compatible chat provider built to be cheap under load: one thread serves every
// connection with asynchronous sockets and one ticking timer, so hundreds of concurrent streams
// cost no thread each and leave the processor to what is measured. A streamed chat request gets
// `pieces` events, one every `interval`, each content starting with its send time (steady clock,
// in nanoseconds) and a '|'; any other request gets a short completion at once. Connections are
// kept alive between requests.
class DripProvider {
public:
    DripProvider(int pieces, std::chrono::milliseconds interval);
    ~DripProvider();
    DripProvider(const DripProvider &) = delete;
    DripProvider &operator=(const DripProvider &) = delete;

    // Listens on 127.0.0.1 and a free port, and serves on a thread of its own.
    bool start();
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT/v1".
    std::string baseUrl() const;

private:
    struct Connection;

    void accept();
    void read(const std::shared_ptr<Connection> &connection);
    void answer(const std::shared_ptr<Connection> &connection, const std::string &body);
    void send(const std::shared_ptr<Connection> &connection, std::string bytes);
    void tick();

    const int m_pieces;
    const std::chrono::milliseconds m_interval;
    boost::asio::io_context m_io{1};
    boost::asio::ip::tcp::acceptor m_acceptor{m_io};
    boost::asio::steady_timer m_ticker{m_io};
    std::chrono::steady_clock::time_point m_nextTick;
    // Connections in the middle of a streamed answer.
    std::vector<std::shared_ptr<Connection>> m_streaming;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace velloria::bench
