#pragma once

#include "child_process.h"

#include <string>
#include <vector>

namespace velloria::test {

// A redis-server of a test's own on 127.0.0.1, keeping nothing on disk. It keeps its port over
// stop() and start(), so programs pointed at it see the same server go away and come back.
class RedisServer {
public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer &) = delete;
    RedisServer &operator=(const RedisServer &) = delete;

    // The password it asks of clients (requirepass) from the next start(); command() gives it.
    void setPassword(std::string password) { m_password = std::move(password); }

    // Starts it and waits until it answers PING; false when it did not in time (output() tells
    // why).
    bool start(int timeoutMs = 15000);
    void stop();
    // Freezes it (SIGSTOP) with its port open: connections are accepted by the system and never
    // answered. resume() lets it go on.
    bool pause();
    bool resume();

    int port() const { return m_port; }
    // The server's process while it runs, for a benchmark's count of its processor time.
    pid_t pid() const { return m_process.pid(); }
    // "127.0.0.1:PORT", as [redis] address takes it.
    std::string address() const;

    // Runs one command and gives its reply as text: a string or status as it is, an integer in
    // decimal, "(nil)", "(error) …", an array's elements one a line, or "(no answer: …)".
    std::string command(const std::vector<std::string> &arguments) const;
    std::string output() const { return m_process.output(); }

private:
    int m_port;
    std::string m_folder;
    std::string m_password;
    ChildProcess m_process;
};

} // namespace velloria::test
