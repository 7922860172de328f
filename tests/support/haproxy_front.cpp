#include "haproxy_front.h"

#include "loopback_port.h"
#include "temp_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace velloria::test {

namespace {

// True when a TCP connection to the loopback port succeeds; the connection is closed at once.
bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Everything a Unix socket answers to one command, until it closes.
std::string ask(const std::string &socketPath, const std::string &command)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the path plus a terminating zero, which the zeroed address supplies
    // after copy(); a longer path gets an empty answer.
    if (socketPath.size() >= sizeof address.sun_path) {
        close(fd);
        return {};
    }
    socketPath.copy(address.sun_path, socketPath.size());
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && send(fd, command.data(), command.size(), MSG_NOSIGNAL) == ssize_t(command.size())) {
        // A five-second receive limit makes recv() fail instead of waiting forever when the socket
        // stays open without sending.
        const timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, std::size_t(n));
    }
    close(fd);
    return answer;
}

std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ','))
        out.push_back(field);
    return out;
}

} // namespace

// The front port is picked here, before start(), because writeConfig() writes it into the bind
// line.
HaproxyFront::HaproxyFront(std::string shippedConfig, std::vector<int> serverPorts)
    : m_shippedConfig(std::move(shippedConfig)), m_serverPorts(std::move(serverPorts)),
      m_port(unusedLoopbackPort()), m_folder(makeTempFolder("velloria-haproxy-"))
{
}

HaproxyFront::~HaproxyFront()
{
    stop();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool HaproxyFront::writeConfig()
{
    std::ifstream shipped(m_shippedConfig);
    if (!shipped) {
        m_problems += "cannot read " + m_shippedConfig + "\n";
        return false;
    }
    static const std::regex serverLine(R"(    server [^\s]+ [^\s]+:\d+ check)");
    std::string section;
    std::string text;
    int binds = 0;
    int servers = 0;
    std::string line;
    for (int number = 1; std::getline(shipped, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        // A line beginning with neither a blank nor # opens a section named by its first two
        // words. "frontend velloria_gateway # main" gives "frontend velloria_gateway", while
        // "global", which has no space, keeps the whole line.
        if (!line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '#')
            section = line.substr(0, line.find_first_of(" \t#", line.find_first_of(" \t") + 1));
        // On a blank line find_first_not_of gives npos, and the min with size makes trimmed empty
        // instead of throwing.
        std::string trimmed = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
        const std::string keyword = trimmed.substr(0, trimmed.find_first_of(" \t"));
        if (section == "global"
            && (keyword == "daemon" || keyword == "chroot" || keyword == "user" || keyword == "group"))
            m_problems += where + "\"" + keyword + "\" keeps it from running in the foreground as a normal user\n";
        // Only lines starting with exactly four spaces count as bind or server lines. The first
        // one is replaced; later ones are dropped but still counted for the checks after the loop.
        if (line.rfind("    bind ", 0) == 0) {
            if (section != "frontend velloria_gateway")
                m_problems += where + "a bind line outside \"frontend velloria_gateway\"\n";
            if (++binds == 1)
                text += "    bind 127.0.0.1:" + std::to_string(m_port) + "\n";
            continue;
        }
        if (line.rfind("    server ", 0) == 0) {
            if (section != "backend velloria_gateways")
                m_problems += where + "a server line outside \"backend velloria_gateways\"\n";
            if (!std::regex_match(line, serverLine))
                m_problems += where + "a server line that is not just \"server NAME HOST:PORT check\"\n";
            if (++servers == 1) {
                for (std::size_t i = 0; i < m_serverPorts.size(); ++i)
                    text += "    server " + serverName(i) + " 127.0.0.1:" + std::to_string(m_serverPorts[i])
                            + " check\n";
            }
            continue;
        }
        text += line + "\n";
        // The stats socket is the tests' own, to see when the health checks have passed.
        if (line == "global")
            text += "    stats socket " + m_folder + "/stats.sock level admin\n";
    }
    if (binds != 1)
        m_problems += std::to_string(binds) + " bind lines where exactly one is expected\n";
    if (servers == 0)
        m_problems += "no server lines in \"backend velloria_gateways\"\n";
    // The stats socket is added only after a "global" line, so its absence means there was no such
    // section.
    if (text.find("\n    stats socket ") == std::string::npos)
        m_problems += "no \"global\" section\n";
    // The file is written even when there are problems, and the return value still reports them.
    std::ofstream(m_folder + "/haproxy.cfg", std::ios::trunc) << text;
    return m_problems.empty();
}

bool HaproxyFront::start(int timeoutMs)
{
    if (!writeConfig() || !m_process.start({"haproxy", "-db", "-f", m_folder + "/haproxy.cfg"}))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_process.ended() || std::chrono::steady_clock::now() > deadline)
            return false;
        const auto statuses = serverColumn("status");
        const auto checks = serverColumn("check_status");
        // The stats are read anew each round. Both counts must match the ports, so a socket that
        // does not answer yet, or a missing server, counts as not up.
        bool allUp = statuses.size() == m_serverPorts.size() && checks.size() == m_serverPorts.size();
        for (std::size_t i = 0; allUp && i < statuses.size(); ++i)
            allUp = statuses[i].second == "UP" && checks[i].second.rfind("L7OK", 0) == 0;
        if (allUp && accepts(m_port))
            return true;
        // Polls every 50 ms until all servers are up, haproxy ends or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void HaproxyFront::stop()
{
    m_process.stop();
}

std::vector<std::pair<std::string, std::string>> HaproxyFront::serverColumn(const std::string &column) const
{
    // An empty answer, such as before haproxy has made the socket, gives no rows.
    std::stringstream stat(ask(m_folder + "/stats.sock", "show stat\n"));
    std::string line;
    std::vector<std::string> header;
    std::vector<std::pair<std::string, std::string>> rows;
    while (std::getline(stat, line)) {
        // The header line starts with "# " and names the columns, so a column is found by name
        // rather than by position.
        if (line.rfind("# ", 0) == 0) {
            header = fields(line.substr(2));
            continue;
        }
        const std::vector<std::string> row = fields(line);
        // Only the backend's server rows are kept: the first field is the proxy name, the second
        // the server name, and the BACKEND row sums up the servers.
        if (row.size() < 2 || row[0] != "velloria_gateways" || row[1] == "BACKEND")
            continue;
        for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
            if (header[i] == column)
                rows.emplace_back(row[1], row[i]);
        }
    }
    return rows;
}

std::string HaproxyFront::serverStatus(const std::string &name) const
{
    for (const auto &[server, status] : serverColumn("status")) {
        if (server == name)
            return status;
    }
    return {};
}

std::string HaproxyFront::output() const
{
    return (m_problems.empty() ? "" : "configuration problems:\n" + m_problems) + m_process.output();
}

bool HaproxyFront::waitForOutput(const std::string &text, int timeoutMs) const
{
    return m_process.waitForOutput(text, timeoutMs);
}

} // namespace velloria::test
