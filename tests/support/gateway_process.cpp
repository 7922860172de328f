/*
 * Runs the gateway program for one test. The constructor lays out a temporary folder with both key
 * files and default INI entries, and set(), setEnv() and addArgument() change them. start() writes
 * gateway.ini, launches the program with a filtered environment and reads its chosen port from the
 * output. While it runs, the test uses url(), residentBytes() and output(). The destructor stops
 * the program before deleting the folder. Configuration must be changed before start(), because
 * the file is written only there.
 */
#include "gateway_process.h"

#include "temp_folder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace velloria::test {

namespace {

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

GatewayProcess::GatewayProcess(std::string program, std::string providerBaseUrl)
    : m_program(std::move(program)), m_folder(makeTempFolder("velloria-gateway-"))
{
    writeFile(m_folder + "/service_keys", std::string("# accepted service keys\n") + kServiceKey + "\n");
    writeFile(m_folder + "/provider_key", std::string(kProviderKey) + "\n");
    // Port 0 lets the program pick its own port, which start() then reads from its "listening on"
    // line.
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
    // Stopping first means the program no longer uses the folder while it is removed; removal
    // errors are ignored.
    stop();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

void GatewayProcess::set(const std::string &section, const std::string &key, const std::string &value)
{
    // Erasing lets a test drop a default: set("config", "max_tokens", "") leaves [config] with no
    // entries.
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
    // std::map iterates in sorted order, so sections come out as [config], [server], [upstream],
    // each with its "key = value" lines in key order.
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
    // Only this test's own VELLORIA_GATEWAY_ variables reach the program.
    ChildProcess::Options options;
    options.environment.emplace();
    for (char **entry = environ; *entry; ++entry) {
        // 17 is the length of the prefix. Inherited variables starting with it are dropped, and
        // only those given through setEnv() are appended after.
        if (std::strncmp(*entry, "VELLORIA_GATEWAY_", 17) != 0)
            options.environment->emplace_back(*entry);
    }
    for (const auto &[name, value] : m_env)
        options.environment->push_back(name + "=" + value);
    options.fileLimit = m_fileLimit;
    std::vector<std::string> arguments{m_program, "--config", m_folder + "/gateway.ini"};
    arguments.insert(arguments.end(), m_arguments.begin(), m_arguments.end());
    if (!m_process.start(arguments, options))
        return false;

    // The trailing newline requires the whole line, so a port still being printed (the "80" of
    // 8080) is not read too early.
    static const std::regex listening(R"(listening on [^\s]*:(\d+)\n)");
    std::smatch match;
    // On timeout the empty string makes the search below fail.
    const std::string printed = m_process.waitUntil(
                                    [](const std::string &output) { return std::regex_search(output, listening); },
                                    timeoutMs)
                                    ? m_process.output()
                                    : std::string();
    if (!std::regex_search(printed, match, listening))
        return false;
    m_port = std::stoi(match[1]);
    return m_port > 0;
}

int GatewayProcess::stop(int timeoutMs)
{
    return m_process.stop(timeoutMs);
}

std::string GatewayProcess::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::size_t GatewayProcess::residentBytes() const
{
    std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmRSS is given in kB: "VmRSS:    2048 kB" gives 2048 * 1024 = 2097152, since stoul skips
        // the spaces and stops at " kB".
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

std::string GatewayProcess::output() const
{
    return m_process.output();
}

bool GatewayProcess::waitForOutput(const std::string &text, int timeoutMs) const
{
    return m_process.waitForOutput(text, timeoutMs);
}

} // namespace velloria::test
