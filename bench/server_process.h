#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velloria::bench {

// A port on 127.0.0.1 that was free a moment ago, for a server that cannot pick its own and say
// which (redis-server, haproxy, nginx); 0 when none could be had.
int freeLoopbackPort();
// The path of an installed program, looked for on PATH and in the sbin folders a normal user's
// PATH leaves out; empty when it is not installed.
std::string findProgram(const std::string &name);

// A server program run in the foreground for the length of a benchmark, everything it prints
// going to a log file, stopped (SIGTERM, then SIGKILL) when this is destroyed.
class ServerProcess {
public:
    // arguments[0] is the program's path.
    ServerProcess(std::vector<std::string> arguments, std::string logPath);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts the program and waits until 127.0.0.1:port accepts connections; false when the
    // program ended or did not listen within `timeout` (log() tells why).
    bool start(int port, std::chrono::milliseconds timeout);
    void stop();

    pid_t pid() const { return m_pid; }
    // The last few kB it printed.
    std::string log() const;

private:
    bool running();

    std::vector<std::string> m_arguments;
    std::string m_logPath;
    pid_t m_pid = -1;
};

} // namespace velloria::bench
