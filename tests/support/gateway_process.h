#pragma once

#include "child_process.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velloria::test {

// The real velloria-gateway program, started for one test on 127.0.0.1 and a port of its own
// choosing, with a configuration in a temporary folder that points it at an OpenAI-compatible
// provider (the FakeProvider). Everything the program prints is kept for the test to read.
// Plain C++ with its own reader thread, so a Qt test's event loop stays free.
class GatewayProcess {
public:
    // The service key the gateway accepts and the provider key it forwards, unless changed.
    static constexpr const char *kServiceKey = "test-service-key-0123456789abcdefghijklmnopqrstu";
    static constexpr const char *kProviderKey = "provider-key-zyxwvutsrqponmlkjihgfedcba9876543210";

    // program: the path of velloria-gateway; providerBaseUrl: "http://127.0.0.1:PORT/v1".
    GatewayProcess(std::string program, std::string providerBaseUrl);
    ~GatewayProcess();
    GatewayProcess(const GatewayProcess &) = delete;
    GatewayProcess &operator=(const GatewayProcess &) = delete;

    // An INI entry on top of the defaults (an empty value removes the entry); before start().
    void set(const std::string &section, const std::string &key, const std::string &value);
    // An environment variable for the program; before start().
    void setEnv(const std::string &name, const std::string &value);
    // Command-line arguments after "--config FILE"; before start().
    void addArgument(const std::string &argument) { m_arguments.push_back(argument); }
    // The program's descriptor limit (RLIMIT_NOFILE, soft and hard); before start().
    void setFileLimit(unsigned long limit) { m_fileLimit = limit; }

    // Starts the program and waits until it says "listening on HOST:PORT"; false when it
    // did not in time (output() tells why).
    bool start(int timeoutMs = 15000);
    // Sends SIGTERM and waits for the exit; returns the exit status (-1 when it had to be killed).
    int stop(int timeoutMs = 15000);

    int port() const { return m_port; }
    pid_t pid() const { return m_process.pid(); }
    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string &path = {}) const;
    const std::string &folder() const { return m_folder; }
    // Its resident memory (VmRSS) in bytes, 0 when it cannot be read.
    std::size_t residentBytes() const;
    std::string imagesFolder() const { return m_folder + "/images"; }

    // All it printed so far, standard output and error together.
    std::string output() const;
    bool waitForOutput(const std::string &text, int timeoutMs = 5000) const;

private:
    void writeConfig() const;

    std::string m_program;
    std::string m_folder;
    std::map<std::string, std::map<std::string, std::string>> m_ini;
    std::map<std::string, std::string> m_env;
    std::vector<std::string> m_arguments;
    unsigned long m_fileLimit = 0;
    int m_port = -1;
    ChildProcess m_process;
};

} // namespace velloria::test
