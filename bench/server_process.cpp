/*
 * Runs a server program for the length of a benchmark. freeLoopbackPort and findProgram supply the
 * port and path a caller passes in. start forks and execs the program with its stdout and stderr
 * sent to a log file, then polls until the port accepts a TCP connection. stop sends SIGTERM and,
 * after ten seconds, SIGKILL. running reaps an ended child and sets m_pid to -1, and start, stop
 * and the destructor use it to learn whether the child still lives.
 */
#include "server_process.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velloria::bench {

namespace {

using boost::asio::ip::tcp;

bool accepts(int port)
{
    boost::asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code error;
    // A successful connect only shows that something listens on the port, not which program.
    socket.connect(tcp::endpoint(boost::asio::ip::address_v4::loopback(), std::uint16_t(port)), error);
    return !error;
}

} // namespace

int freeLoopbackPort()
{
    boost::asio::io_context io;
    tcp::acceptor acceptor(io);
    boost::system::error_code error;
    // Port 0 lets the kernel choose; nothing listens, and the acceptor closes on return, so
    // another program can take the port before the server does.
    const tcp::endpoint any(boost::asio::ip::address_v4::loopback(), 0);
    acceptor.open(any.protocol(), error);
    if (!error)
        acceptor.bind(any, error);
    return error ? 0 : acceptor.local_endpoint().port();
}

std::string findProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    // The sbin folders come after PATH, so a program found on PATH wins.
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/usr/local/sbin:/sbin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

ServerProcess::ServerProcess(std::vector<std::string> arguments, std::string logPath)
    : m_arguments(std::move(arguments)), m_logPath(std::move(logPath))
{
}

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(int port, std::chrono::milliseconds timeout)
{
    // O_TRUNC empties the log on every start; dup2 in the child makes copies without
    // close-on-exec, so the output survives execv while this descriptor does not.
    const int logFd = open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd < 0)
        return false;
    // The pointers point into m_arguments, which outlives the child's exec.
    std::vector<char *> argv;
    for (std::string &argument : m_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        // Its own process group: a terminal's Ctrl+C reaches the benchmark, which stops it.
        setpgid(0, 0);
        execv(argv[0], argv.data());
        // When execv fails the child ends with 127 through _exit, and start's next running() check
        // sees it and returns false.
        _exit(127);
    }
    close(logFd);
    if (m_pid < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked before each connect, so a program that dies early fails start at once rather
        // than after the whole timeout.
        if (!running())
            return false;
        if (accepts(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool ServerProcess::running()
{
    if (m_pid <= 0)
        return false;
    // With WNOHANG, waitpid returns 0 while the child lives; only a return of m_pid means it ended
    // and was reaped.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void ServerProcess::stop()
{
    if (!running())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (running()) {
        // The blocking waitpid reaps the killed child so no zombie is left.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

std::string ServerProcess::log() const
{
    std::ifstream file(m_logPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only the last 4096 bytes are kept, enough to show why a start failed.
    return text.size() > 4096 ? text.substr(text.size() - 4096) : text;
}

} // namespace velloria::bench
