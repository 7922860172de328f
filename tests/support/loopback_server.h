#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace velloria::test {

// A real HTTP server on 127.0.0.1 and a free port, running on its own thread for one test.
// Handlers run on the server thread; hits() counts the requests it answered.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    LoopbackServer();
    ~LoopbackServer();

    void get(const std::string &pattern, Handler handler);
    void post(const std::string &pattern, Handler handler);
    // How long a handler's write may wait for a client that reads nothing before the server gives
    // up on the connection; before start().
    void setWriteTimeout(std::chrono::milliseconds timeout);
    // Starts listening; false when no port could be bound.
    bool start();

    int port() const { return m_port; }
    QUrl url(const QString &path) const;
    int hits() const { return m_hits.load(); }

private:
    Handler counted(Handler handler);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<int> m_hits{0};
};

// A port on 127.0.0.1 that nothing listens on, for connection-refused cases.
int closedLoopbackPort();

} // namespace velloria::test
