/*
 * Runs nginx as a child process in front of a provider port, from a configuration written into a
 * temporary folder of its own. The constructor picks an unused loopback port and the folder.
 * start() finds the binary, writes config() into the folder, and launches nginx in the foreground.
 * It then polls until the port accepts and the master has child processes. processes() lists those
 * workers with the master last. problem() joins the reason, the process output and nginx's error
 * log. The destructor stops the process and removes the folder.
 */
#include "nginx_proxy.h"

#include "loopback_port.h"
#include "process_usage.h"
#include "temp_folder.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace velloria::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Debian puts nginx in /usr/sbin, which a normal user's PATH leaves out.
std::string findProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    // An unset PATH is treated as empty; the sbin folders come after it, so a match on PATH is
    // found first.
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/usr/local/sbin:/sbin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        // An empty entry would give "/" plus the name, so it is skipped.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool accepts(int port)
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({boost::asio::ip::address_v4::loopback(), std::uint16_t(port)}, error);
    return !error;
}

} // namespace

NginxProxy::NginxProxy(int providerPort)
    : m_providerPort(providerPort), m_port(test::unusedLoopbackPort()), m_folder(test::makeTempFolder("velloria-nginx-"))
{
}

NginxProxy::~NginxProxy()
{
    // SIGTERM makes the master stop its worker first; killed at once, the master would leave the
    // worker running and holding the output open.
    m_process.stop(10000);
    // The folder is empty when it could not be made, and then there is nothing to remove.
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool NginxProxy::start(std::chrono::milliseconds timeout)
{
    const std::string program = findProgram("nginx");
    if (program.empty()) {
        m_problem = "nginx is not installed (scripts/deps --install --bench installs it)";
        return false;
    }
    if (m_folder.empty()) {
        m_problem = "no temporary folder";
        return false;
    }
    std::ofstream file(m_folder + "/nginx.conf", std::ios::trunc);
    file << config();
    // A file that failed to open also fails here, because writes to it set the stream's fail
    // state.
    if (!file.flush()) {
        m_problem = "cannot write " + m_folder + "/nginx.conf";
        return false;
    }
    // With -p, the relative "nginx.conf" resolves inside the folder. -e sends the errors logged
    // before the configuration is read to the folder as well. "daemon off;" keeps the master in
    // the foreground, so its pid is the child process's pid.
    if (!m_process.start({program, "-p", m_folder, "-c", "nginx.conf", "-e", m_folder + "/error.log", "-g",
                          "daemon off;"})) {
        m_problem = "cannot run " + program;
        return false;
    }
    // It listens before it starts its worker, which does the work measured.
    const auto deadline = Clock::now() + timeout;
    // childProcesses() is only called once the port accepts, so m_processes holds the workers when
    // the loop ends.
    while (!accepts(m_port) || (m_processes = childProcesses(m_process.pid())).empty()) {
        if (m_process.ended() || Clock::now() > deadline) {
            m_problem = "nginx did not start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_processes.push_back(m_process.pid());
    return true;
}

std::string NginxProxy::problem() const
{
    std::ifstream log(m_folder + "/error.log");
    // A missing log opens as a failed stream and adds nothing.
    return m_problem + ":\n" + m_process.output()
           + std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
}

std::string NginxProxy::config() const
{
    std::string temps;
    // Every temporary path is kept inside the folder.
    for (const char *kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        temps += std::string("    ") + kind + "_temp_path " + m_folder + "/" + kind + ";\n";
    // Upstream keepalive only reuses connections with HTTP/1.1 and an emptied Connection header.
    // proxy_buffering off passes answers on as they arrive.
    return "worker_processes 1;\n"
           "worker_rlimit_nofile 8192;\n"
           "pid " + m_folder + "/nginx.pid;\n"
           "error_log " + m_folder + "/error.log warn;\n"
           "events {\n    worker_connections 4096;\n}\n"
           "http {\n"
           "    access_log off;\n" + temps +
           "    upstream provider {\n"
           "        server 127.0.0.1:" + std::to_string(m_providerPort) + ";\n"
           "        keepalive 1024;\n"
           "    }\n"
           "    server {\n"
           "        listen 127.0.0.1:" + std::to_string(m_port) + " backlog=4096;\n"
           "        location / {\n"
           "            proxy_pass http://provider;\n"
           "            proxy_http_version 1.1;\n"
           "            proxy_set_header Connection \"\";\n"
           "            proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
           "            proxy_buffering off;\n"
           "            proxy_read_timeout 300s;\n"
           "        }\n"
           "    }\n"
           "}\n";
}

} // namespace velloria::bench
