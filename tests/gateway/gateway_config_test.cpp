#include "gateway_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace velloria::gateway {
namespace {

Environment environmentOf(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](const std::string &name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

Result<GatewayConfig> configOf(const std::string &text, std::map<std::string, std::string> env = {})
{
    const Result<IniFile> ini = IniFile::parse(text);
    if (!ini)
        return Result<GatewayConfig>::failure(ini.error());
    return GatewayConfig::fromIni(*ini, environmentOf(std::move(env)));
}

const std::string kMinimal = "[upstream]\nbase_url = https://provider.example/v1/\nchat_model = m\n";

TEST(IniFile, ReadsSectionsKeysAndComments)
{
    const Result<IniFile> ini = IniFile::parse("# comment\n[server]\r\n  listen =  0.0.0.0:80 \n; x\n"
                                               "[config]\nchatApi = \"https://a/text\"\nempty =\n");
    ASSERT_TRUE(ini) << ini.error();
    EXPECT_EQ(ini->value("server", "listen"), "0.0.0.0:80");
    EXPECT_EQ(ini->value("config", "chatApi"), "https://a/text");
    EXPECT_EQ(ini->value("config", "empty"), "");
    EXPECT_EQ(ini->value("config", "missing"), std::nullopt);
}

TEST(IniFile, NamesTheLineOfAnError)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"[server]\nlisten\n", "line 2: expected key = value"},
        {"listen = x\n", "line 1: \"listen\" comes before any [section]"},
        {"[server\n", "line 1: a section is written [name]"},
        {"[server]\n = x\n", "line 2: the key is missing before '='"},
    };
    for (const auto &c : cases) {
        const Result<IniFile> ini = IniFile::parse(c.text);
        ASSERT_FALSE(ini) << c.text;
        EXPECT_EQ(ini.error(), c.error);
    }
}

TEST(GatewayConfig, DefaultsAndTheEnvironmentWinningOverTheFile)
{
    Result<GatewayConfig> config = configOf(kMinimal + "[config]\nmax_tokens = 900\n");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->listen.host, "127.0.0.1");
    EXPECT_EQ(config->listen.port, 8080);
    EXPECT_EQ(config->upstreamBaseUrl, "https://provider.example/v1");
    EXPECT_EQ(config->timeoutSeconds, 120);
    EXPECT_EQ(config->maxTokens, 900);
    EXPECT_FALSE(config->chatApi);

    config = configOf(kMinimal + "[config]\nmax_tokens = 900\n",
                      {{"VELLORIA_GATEWAY_CONFIG_MAX_TOKENS", "+700"},
                       {"VELLORIA_GATEWAY_CONFIG_CHATAPI", "https://elsewhere/text"},
                       {"VELLORIA_GATEWAY_SERVER_LISTEN", "[::1]:0"},
                       {"VELLORIA_GATEWAY_UPSTREAM_KEY", " secret \n"}});
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->maxTokens, 700);
    EXPECT_EQ(config->maxTokensText, "+700");
    EXPECT_EQ(config->chatApi, "https://elsewhere/text");
    EXPECT_EQ(config->listen.host, "::1");
    EXPECT_EQ(config->listen.port, 0);
    EXPECT_EQ(config->upstreamKey, "secret");
}

TEST(GatewayConfig, ReadsTheConnectionCapsAndTrustedProxies)
{
    Result<GatewayConfig> config = configOf(kMinimal);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->maxConnections, 10000);
    EXPECT_EQ(config->maxConnectionsPerAddress, 64);
    EXPECT_EQ(config->trustedProxies, (std::vector<std::string>{"127.0.0.0/8", "::1"}));

    config = configOf(kMinimal + "[server]\nmax_connections = 500\nmax_connections_per_address = 8\n"
                                 "trusted_proxies = 10.0.0.0/8, 2001:db8::/32\n");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->maxConnections, 500);
    EXPECT_EQ(config->maxConnectionsPerAddress, 8);
    EXPECT_EQ(config->trustedProxies, (std::vector<std::string>{"10.0.0.0/8", "2001:db8::/32"}));
    for (const char *wrong : {"max_connections = 0", "max_connections_per_address = x", "trusted_proxies = proxy.example"})
        EXPECT_FALSE(configOf(kMinimal + "[server]\n" + wrong + "\n")) << wrong;
}

TEST(GatewayConfig, RefusesWhatCannotWork)
{
    const struct {
        std::string text;
        const char *error;
    } cases[] = {
        {"[upstream]\nchat_model = m\n", "[upstream] base_url must be set"},
        {"[upstream]\nbase_url = ftp://x/v1\nchat_model = m\n", "[upstream] base_url must be set"},
        {"[upstream]\nbase_url = http://x/v1\n", "[upstream] chat_model must be set"},
        {kMinimal + "[upstream]\ntimeout_s = 0\n", "[upstream] timeout_s must be"},
        {kMinimal + "[config]\nmax_tokens = 15x\n", "[config] max_tokens must be"},
        {kMinimal + "[config]\nmax_tokens = -5\n", "[config] max_tokens must be"},
        {kMinimal + "[server]\nlisten = nowhere\n", "[server] listen:"},
        {kMinimal + "[server]\nlisten = h:70000\n", "[server] listen:"},
        {kMinimal + "[server]\npublic_url = example.com\n", "[server] public_url must"},
        {kMinimal + "[server]\nlisen = x:1\n", "unknown key \"lisen\" in [server]"},
        {kMinimal + "[upstream]\nkey = sk-in-the-file\n", "unknown key \"key\" in [upstream]"},
        {kMinimal + "[extra]\na = b\n", "unknown section [extra]"},
        {kMinimal + "[limits]\nkey_burst = -1\n", "[limits] key_burst must be"},
        {kMinimal + "[server]\nservice_keys_file = /nonexistent/keys\n", "[server] service_keys_file:"},
    };
    for (const auto &c : cases) {
        const Result<GatewayConfig> config = configOf(c.text);
        ASSERT_FALSE(config) << c.text;
        EXPECT_NE(config.error().find(c.error), std::string::npos) << config.error();
    }
}

TEST(GatewayConfig, ReadsTheKeyFiles)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velloria-gateway-config-test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "service_keys") << "# comment\n\n  key-one  \nkey-two\r\n";
    std::ofstream(dir / "provider_key") << "sk-provider\n";
    const Result<GatewayConfig> config =
        configOf(kMinimal + "[server]\nservice_keys_file = " + (dir / "service_keys").string()
                 + "\n[upstream]\nkey_file = " + (dir / "provider_key").string() + "\n");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->serviceKeys, (std::vector<std::string>{"key-one", "key-two"}));
    EXPECT_EQ(config->upstreamKey, "sk-provider");
}

TEST(GatewayConfig, ReadsNoDeviceAsAFile)
{
    const Result<std::string> bytes = readSmallFile("/dev/zero", 1024);
    ASSERT_FALSE(bytes);
    EXPECT_NE(bytes.error().find("not a regular file"), std::string::npos);
}

TEST(GatewayConfig, TheShippedExampleLoads)
{
    // Its key files live on the server it is written for.
    const Environment noKeyFiles = environmentOf(
        {{"VELLORIA_GATEWAY_SERVER_SERVICE_KEYS_FILE", ""}, {"VELLORIA_GATEWAY_UPSTREAM_KEY_FILE", ""}});
    const Result<GatewayConfig> config = GatewayConfig::load(VELLORIA_GATEWAY_EXAMPLE_INI, noKeyFiles);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->publicUrl, "https://ai.example.com");
    EXPECT_EQ(config->maxTokens, 1500);
    EXPECT_EQ(config->timeoutSeconds, 120);
}

TEST(GatewayConfig, EnvironmentNames)
{
    EXPECT_EQ(environmentName("config", "aiInvitationApi"), "VELLORIA_GATEWAY_CONFIG_AIINVITATIONAPI");
    EXPECT_EQ(environmentName("server", "service_keys_file"), "VELLORIA_GATEWAY_SERVER_SERVICE_KEYS_FILE");
}

} // namespace
} // namespace velloria::gateway
