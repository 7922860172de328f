#pragma once

#include "child_process.h"

#include <string>
#include <vector>

namespace velloria::test {

// HAProxy on 127.0.0.1 and a free port in front of gateway copies, run from the shipped
// configuration with only its bind line and server lines replaced, as every tool that runs a
// local cluster does. The servers are named gateway1, gateway2, … in the order given.
class HaproxyFront {
public:
    // shippedConfig: the path of packaging/haproxy/velloria-gateway.cfg; serverPorts: the
    // copies' ports on 127.0.0.1.
    HaproxyFront(std::string shippedConfig, std::vector<int> serverPorts);
    ~HaproxyFront();
    HaproxyFront(const HaproxyFront &) = delete;
    HaproxyFront &operator=(const HaproxyFront &) = delete;

    // Writes the configuration, starts haproxy and waits until it accepts connections and every
    // server has passed a health check; false when not in time (output() tells why, also when
    // the shipped file breaks the rules the rewriting relies on).
    bool start(int timeoutMs = 20000);
    void stop();

    int port() const { return m_port; }
    // HAProxy's process while it runs, for a benchmark's count of its processor time.
    pid_t pid() const { return m_process.pid(); }
    static std::string serverName(std::size_t index) { return "gateway" + std::to_string(index + 1); }
    // The state the stats give the server ("UP", "DOWN", "UP 1/2", …); empty when unknown.
    std::string serverStatus(const std::string &name) const;

    // What haproxy printed (its log and warnings, such as "Server velloria_gateways/gateway2 is
    // DOWN"), after the configuration problems this class found, if any.
    std::string output() const;
    bool waitForOutput(const std::string &text, int timeoutMs) const;

private:
    bool writeConfig();
    // The rows of "show stat" for the backend's servers: name and the named column.
    std::vector<std::pair<std::string, std::string>> serverColumn(const std::string &column) const;

    std::string m_shippedConfig;
    std::vector<int> m_serverPorts;
    int m_port;
    std::string m_folder;
    std::string m_problems;
    ChildProcess m_process;
};

} // namespace velloria::test
