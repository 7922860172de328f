#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velloria::test {

ChildProcess::~ChildProcess()
{
    stop(0);
}

bool ChildProcess::start(const std::vector<std::string> &arguments)
{
    if (running() || arguments.empty())
        return false;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> copies = arguments;
    std::vector<char *> argv;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        // A test that crashes takes its servers with it rather than leaving them on their ports.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (m_pid < 0) {
        close(pipeFds[0]);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_closed = false;
    }
    m_reader = std::thread([this, fd = pipeFds[0]] { readOutput(fd); });
    return true;
}

void ChildProcess::readOutput(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        {
            std::lock_guard lock(m_mutex);
            m_output.append(buffer, std::size_t(n));
        }
        m_printed.notify_all();
    }
    close(fd);
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_printed.notify_all();
}

void ChildProcess::stop(int timeoutMs)
{
    if (!running())
        return;
    kill(m_pid, SIGTERM);
    kill(m_pid, SIGCONT);
    // The end of the program closes its output, which the reader sees; a program that left a
    // child holding the output open is waited for with waitpid below all the same.
    bool exited;
    {
        std::unique_lock lock(m_mutex);
        exited = m_printed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_closed; });
    }
    if (!exited)
        kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    if (m_reader.joinable())
        m_reader.join();
}

bool ChildProcess::signal(int number) const
{
    return running() && kill(m_pid, number) == 0;
}

bool ChildProcess::ended() const
{
    std::lock_guard lock(m_mutex);
    return running() && m_closed;
}

std::string ChildProcess::output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

bool ChildProcess::waitForOutput(const std::string &text, int timeoutMs, std::size_t from) const
{
    std::unique_lock lock(m_mutex);
    return m_printed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return from <= m_output.size() && m_output.find(text, from) != std::string::npos;
    });
}

} // namespace velloria::test
