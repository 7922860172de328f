#include "gateway_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace velloria::test {

namespace {

std::string makeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velloria-gateway-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

GatewayProcess::GatewayProcess(std::string program, std::string providerBaseUrl)
    : m_program(std::move(program)), m_folder(makeTempFolder())
{
    writeFile(m_folder + "/service_keys", std::string("# accepted service keys\n") + kServiceKey + "\n");
    writeFile(m_folder + "/provider_key", std::string(kProviderKey) + "\n");
    m_ini["server"] = {{"listen", "127.0.0.1:0"},
                       {"images_dir", imagesFolder()},
                       {"service_keys_file", m_folder + "/service_keys"}};
    m_ini["upstream"] = {{"base_url", providerBaseUrl},
                         {"key_file", m_folder + "/provider_key"},
                         {"chat_model", "gateway-chat-model"},
                         {"image_model", "gateway-image-model"},
                         {"timeout_s", "20"}};
    m_ini["config"] = {{"max_tokens", "1500"}};
}

GatewayProcess::~GatewayProcess()
{
    stop();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

void GatewayProcess::set(const std::string &section, const std::string &key, const std::string &value)
{
    if (value.empty())
        m_ini[section].erase(key);
    else
        m_ini[section][key] = value;
}

void GatewayProcess::setEnv(const std::string &name, const std::string &value)
{
    m_env[name] = value;
}

void GatewayProcess::writeConfig() const
{
    std::string text;
    for (const auto &[section, entries] : m_ini) {
        text += "[" + section + "]\n";
        for (const auto &[key, value] : entries)
            text += key + " = " + value + "\n";
    }
    writeFile(m_folder + "/gateway.ini", text);
}

bool GatewayProcess::start(int timeoutMs)
{
    writeConfig();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;

    // Only this test's own VELLORIA_GATEWAY_ variables reach the program.
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "VELLORIA_GATEWAY_", 17) != 0)
            environment.emplace_back(*entry);
    }
    for (const auto &[name, value] : m_env)
        environment.push_back(name + "=" + value);
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string configPath = m_folder + "/gateway.ini";
    std::string configFlag = "--config";
    std::vector<char *> argv{m_program.data(), configFlag.data(), configPath.data()};
    for (std::string &argument : m_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (m_fileLimit > 0) {
            const rlimit files{m_fileLimit, m_fileLimit};
            setrlimit(RLIMIT_NOFILE, &files);
        }
        execve(m_program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (m_pid < 0) {
        close(pipeFds[0]);
        return false;
    }
    m_reader = std::thread([this, fd = pipeFds[0]] { readOutput(fd); });

    static const std::regex listening(R"(listening on [^\s]*:(\d+)\n)");
    std::smatch match;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(m_mutex);
    while (!std::regex_search(m_output, match, listening)) {
        if (m_closed || m_printed.wait_until(lock, deadline) == std::cv_status::timeout)
            return false;
    }
    m_port = std::stoi(match[1]);
    return m_port > 0;
}

void GatewayProcess::readOutput(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            break;
        }
        {
            std::lock_guard lock(m_mutex);
            m_output.append(buffer, std::size_t(n));
        }
        m_printed.notify_all();
    }
    close(fd);
    m_printed.notify_all();
}

int GatewayProcess::stop(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    // The program's end closes its output, which the reader thread sees.
    bool exited;
    {
        std::unique_lock lock(m_mutex);
        exited = m_printed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return m_closed; });
    }
    if (!exited)
        kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_reader.joinable())
        m_reader.join();
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string GatewayProcess::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::size_t GatewayProcess::residentBytes() const
{
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

std::string GatewayProcess::output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

bool GatewayProcess::waitForOutput(const std::string &text, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_printed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_output.find(text) != std::string::npos; });
}

} // namespace velloria::test
