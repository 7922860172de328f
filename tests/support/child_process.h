#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace velloria::test {

// A helper program a test runs (a Redis server, a proxy), with everything it prints kept for the
// test to read. It is killed and reaped at the latest when the object goes, so a failed test
// leaves nothing running.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    struct Options {
        // The whole environment ("NAME=value" each); unset: this process's own.
        std::optional<std::vector<std::string>> environment;
        // Its descriptor limit (RLIMIT_NOFILE, soft and hard); 0 leaves it as it is.
        unsigned long fileLimit = 0;
    };

    // Runs arguments[0] (looked up in PATH) with the rest as its arguments, standard output and
    // error both kept; false when it could not be started. Not while one is running.
    bool start(const std::vector<std::string> &arguments, const Options &options);
    bool start(const std::vector<std::string> &arguments);
    // Sends SIGTERM (and SIGCONT, should it be stopped) and waits for the exit, killing it after
    // the time-out, and whatever it started with it; returns its exit status, -1 when it had to
    // be killed or none runs.
    int stop(int timeoutMs = 10000);
    // Sends a signal to the running program; false when none runs.
    bool signal(int number) const;

    bool running() const { return m_pid > 0; }
    // Whether the started program has ended (its output closed) without stop().
    bool ended() const;
    pid_t pid() const { return m_pid; }

    // All it printed so far, over every start.
    std::string output() const;
    // Waits until what it printed since `from` (a length of output()) contains `text`.
    bool waitForOutput(const std::string &text, int timeoutMs, std::size_t from = 0) const;
    // Waits until `holds` is true of all it printed; false at the time-out or once its output
    // has closed without it.
    bool waitUntil(const std::function<bool(const std::string &output)> &holds, int timeoutMs) const;

private:
    void readOutput(int fd);

    pid_t m_pid = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_printed;
    std::string m_output;
    bool m_closed = false;
};

} // namespace velloria::test
