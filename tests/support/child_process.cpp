#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velloria::test {

ChildProcess::~ChildProcess()
{
    stop(0);
}

bool ChildProcess::start(const std::vector<std::string> &arguments)
{
    return start(arguments, Options{});
}

bool ChildProcess::start(const std::vector<std::string> &arguments, const Options &options)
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
    std::vector<std::string> environment = options.environment.value_or(std::vector<std::string>{});
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        // A test that crashes takes its servers with it rather than leaving them on their ports.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A group of its own, so that what it starts in turn can be stopped with it.
        setpgid(0, 0);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        if (options.fileLimit > 0) {
            const rlimit files{options.fileLimit, options.fileLimit};
            setrlimit(RLIMIT_NOFILE, &files);
        }
        if (options.environment)
            execvpe(argv[0], argv.data(), envp.data());
        else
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

int ChildProcess::stop(int timeoutMs)
{
    if (!running())
        return -1;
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
    int status = 0;
    waitpid(m_pid, &status, 0);
    // A child it left behind would hold the output open, and the reader with it.
    kill(-m_pid, SIGKILL);
    m_pid = -1;
    if (m_reader.joinable())
        m_reader.join();
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    return waitUntil([&](const std::string &output) {
        return from <= output.size() && output.find(text, from) != std::string::npos;
    }, timeoutMs);
}

bool ChildProcess::waitUntil(const std::function<bool(const std::string &output)> &holds, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    m_printed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return holds(m_output) || m_closed; });
    return holds(m_output);
}

} // namespace velloria::test
