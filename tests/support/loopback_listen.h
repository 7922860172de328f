#pragma once

#include <thread>

namespace httplib {
class Server;
}

namespace velloria::test {

// Binds `server` to a free port on 127.0.0.1 and serves it on `thread`, returning once it
// accepts connections: the port, or -1 when none could be bound. Plain C++, for the Qt and the
// non-Qt test servers alike.
int listenOnLoopback(httplib::Server &server, std::thread &thread);

} // namespace velloria::test
