#pragma once

#include "child_process.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velloria::bench {

// nginx as a bare streaming reverse proxy on 127.0.0.1 in front of a provider, the yardstick of
// the gateway cluster benchmark: one worker, answers passed on as they come, provider connections
// kept for reuse. It runs as a normal process from a configuration of its own, with its logs and
// temporary files in a folder that goes with it.
class NginxProxy {
public:
    explicit NginxProxy(int providerPort);
    // Stops nginx, giving its master the time to stop the worker, and removes the folder.
    ~NginxProxy();
    NginxProxy(const NginxProxy &) = delete;
    NginxProxy &operator=(const NginxProxy &) = delete;

    // Starts nginx (looked for on PATH and in the sbin folders a normal user's PATH leaves out)
    // and waits until it accepts connections and its worker runs; false when not within
    // `timeout` (problem() tells why).
    bool start(std::chrono::milliseconds timeout);

    int port() const { return m_port; }
    // The master and its worker, whose processor time is nginx's.
    const std::vector<pid_t> &processes() const { return m_processes; }
    std::string problem() const;

private:
    std::string config() const;

    const int m_providerPort;
    const int m_port;
    std::string m_folder;
    std::string m_problem;
    test::ChildProcess m_process;
    std::vector<pid_t> m_processes;
};

} // namespace velloria::bench
