#include "loopback_listen.h"

#include <httplib.h>

namespace velloria::test {

int listenOnLoopback(httplib::Server &server, std::thread &thread)
{
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return -1;
    thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() does nothing until the server runs, so a test that ends at once would leave the
    // thread in accept() and hang the destructor.
    while (!server.is_running())
        std::this_thread::yield();
    return port;
}

} // namespace velloria::test
