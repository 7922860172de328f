/*
 * Wraps an httplib server that listenOnLoopback() runs on m_thread. get() and post() pass their
 * handlers through counted(), so hits() reflects each request. The destructor stops the server and
 * then joins its thread.
 */
#include "loopback_server.h"

#include "loopback_listen.h"

#include <httplib.h>

#include <QTcpServer>

namespace velloria::test {

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>()) {}

LoopbackServer::~LoopbackServer()
{
    m_server->stop();
    // Joining only after stop() lets the thread leave its listen loop first.
    if (m_thread.joinable())
        m_thread.join();
}

LoopbackServer::Handler LoopbackServer::counted(Handler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &req, httplib::Response &res) {
        // Counted before the handler runs, so a handler that blocks is already counted; atomic
        // because this runs on the server thread.
        ++m_hits;
        handler(req, res);
    };
}

void LoopbackServer::get(const std::string &pattern, Handler handler)
{
    m_server->Get(pattern, counted(std::move(handler)));
}

void LoopbackServer::post(const std::string &pattern, Handler handler)
{
    m_server->Post(pattern, counted(std::move(handler)));
}

void LoopbackServer::setWriteTimeout(std::chrono::milliseconds timeout)
{
    m_server->set_write_timeout(timeout);
}

bool LoopbackServer::start()
{
    m_port = listenOnLoopback(*m_server, m_thread);
    return m_port > 0;
}

QUrl LoopbackServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

int closedLoopbackPort()
{
    QTcpServer probe;
    // Port 0 makes the system choose a free port, and closing the probe leaves nothing listening
    // on it.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace velloria::test
