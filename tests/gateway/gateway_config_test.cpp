/*
 * Tests the INI parser and the gateway configuration built on it. configOf parses text with
 * IniFile::parse and passes the result to GatewayConfig::fromIni together with a map-backed
 * Environment, so each test controls both the file and the environment without touching the real
 * process environment. The tests cover defaults, environment overrides, the refusal messages, and
 * reading key and password files. Parser errors are compared in full, while config errors are
 * matched as substrings. The key-file tests write into a temporary folder; two of them remove it
 * before their first assert, so a failing assert still cleans up.
 */
#include "gateway_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace velloria::gateway {
namespace {

// The lambda owns the moved map, so it outlives the caller's argument. A name absent from the map
// yields nullopt rather than an empty string, which keeps an empty value (as used in
// TheShippedExampleLoads) distinct from no value at all.
Environment environmentOf(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](const std::string &name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

// A parse failure is passed through unchanged, so callers see parser and config messages through
// the same Result. With env left empty, only file values and built-in defaults apply.
Result<GatewayConfig> configOf(const std::string &text, std::map<std::string, std::string> env = {})
{
    const Result<IniFile> ini = IniFile::parse(text);
    if (!ini)
        return Result<GatewayConfig>::failure(ini.error());
    return GatewayConfig::fromIni(*ini, environmentOf(std::move(env)));
}

// The smallest text the config accepts: base_url and chat_model are the two keys
// RefusesWhatCannotWork shows are required, and the trailing slash shows that it is stripped. Keys
// appended with no header of their own land in [upstream], and a second [upstream] header later in
// the text is accepted.
const std::string kMinimal = "[upstream]\nbase_url = https://provider.example/v1/\nchat_model = m\n";

TEST(IniFile, ReadsSectionsKeysAndComments)
{
    // The input mixes a # comment, a ; comment, a CRLF line end, padding around key and value, a
    // quoted value, and a key with nothing after '='. The expectations show trimming and quote
    // removal, and that an empty value is "" while a missing key is nullopt.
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
    // Each bad text is paired with its exact message; lines count from 1, and the count names the
    // line the fault is on.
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

    // Environment names are VELLORIA_GATEWAY_ followed by section and key in upper case, and each
    // one overrides the file. "+700" gives 700 while maxTokensText keeps the text as written,
    // "[::1]:0" splits into host ::1 without brackets and port 0, and the key is trimmed of its
    // spaces and newline.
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

TEST(GatewayConfig, ReadsThePictureOriginAndProviderCallSettings)
{
    // Defaults: private picture hosts refused, no allowed origins, 64 provider calls, pictures
    // kept 168 hours, and a size cap of 2 << 30 = 2147483648 bytes.
    Result<GatewayConfig> config = configOf(kMinimal);
    ASSERT_TRUE(config) << config.error();
    EXPECT_FALSE(config->allowPrivatePictureHosts);
    EXPECT_TRUE(config->allowedOrigins.empty());
    EXPECT_EQ(config->maxUpstreamCalls, 64);
    EXPECT_EQ(config->imagesMaxAgeHours, 168);
    EXPECT_EQ(config->imagesMaxBytes, std::int64_t(2) << 30);

    // allow_private_picture_hosts follows chat_model with no header, so it sits in [upstream]. The
    // allowed origins are a comma list, trimmed around each entry.
    config = configOf(kMinimal + "allow_private_picture_hosts = true\n[limits]\nmax_upstream_calls = 3\n"
                                 "[server]\nallowed_origins = https://a.example, http://localhost:5173\n"
                                 "images_max_age_hours = 2\nimages_max_bytes = 1000\n");
    ASSERT_TRUE(config) << config.error();
    EXPECT_TRUE(config->allowPrivatePictureHosts);
    EXPECT_EQ(config->allowedOrigins, (std::vector<std::string>{"https://a.example", "http://localhost:5173"}));
    EXPECT_EQ(config->maxUpstreamCalls, 3);
    EXPECT_EQ(config->imagesMaxAgeHours, 2);
    EXPECT_EQ(config->imagesMaxBytes, 1000);

    // Each line alone makes the load fail: a zero call cap, a negative byte cap, an origin without
    // a scheme, and a boolean written as 2.
    for (const std::string bad : {"[limits]\nmax_upstream_calls = 0\n", "[server]\nimages_max_bytes = -1\n",
                                  "[server]\nallowed_origins = a.example\n", "[upstream]\nallow_private_picture_hosts = 2\n"})
        EXPECT_FALSE(configOf(kMinimal + bad)) << bad;
}

TEST(GatewayConfig, ReadsTheConnectionCapsAndTrustedProxies)
{
    Result<GatewayConfig> config = configOf(kMinimal);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->maxConnections, 10000);
    EXPECT_EQ(config->maxConnectionsPerAddress, 64);
    EXPECT_EQ(config->trustedProxies, (std::vector<std::string>{"127.0.0.0/8", "::1"}));

    // Proxies are accepted as IPv4 and IPv6 ranges in prefix notation.
    config = configOf(kMinimal + "[server]\nmax_connections = 500\nmax_connections_per_address = 8\n"
                                 "trusted_proxies = 10.0.0.0/8, 2001:db8::/32\n");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->maxConnections, 500);
    EXPECT_EQ(config->maxConnectionsPerAddress, 8);
    EXPECT_EQ(config->trustedProxies, (std::vector<std::string>{"10.0.0.0/8", "2001:db8::/32"}));
    // A zero cap, a non-number and a host name in place of a proxy address are each refused.
    for (const char *wrong : {"max_connections = 0", "max_connections_per_address = x", "trusted_proxies = proxy.example"})
        EXPECT_FALSE(configOf(kMinimal + "[server]\n" + wrong + "\n")) << wrong;
}

TEST(GatewayConfig, RefusesWhatCannotWork)
{
    // Messages are matched as substrings, so each entry gives only the start or the telling part.
    // An ftp scheme gets the same message as no base_url at all. Plain http to a private address
    // is refused, as is a domain name that merely begins with 127.0.0.1. A provider key written in
    // the file is an unknown key, so it can only come from key_file or the environment.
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
        {"[upstream]\nbase_url = http://10.1.2.3:8081/v1\nchat_model = m\n", "[upstream] base_url is plain http://"},
        {"[upstream]\nbase_url = http://127.0.0.1.example.com/v1\nchat_model = m\n", "base_url is plain http://"},
        {kMinimal + "[upstream]\nallow_insecure_upstream = maybe\n", "allow_insecure_upstream must be true or false"},
        {kMinimal + "[server]\ntrusted_proxies = 10.0.0.0/8, proxy.local\n", "\"proxy.local\" is not an address"},
        {kMinimal + "[server]\ntrusted_proxies = 10.0.0.0/33\n", "\"10.0.0.0/33\" is not an address"},
        {kMinimal + "[server]\nallowed_origins = www.example.com\n", "[server] allowed_origins:"},
        {kMinimal + "[server]\nmax_connections = 0\n", "[server] max_connections must be"},
        {kMinimal + "[limits]\nmax_upstream_calls = 1e3\n", "[limits] max_upstream_calls must be"},
        {kMinimal + "[redis]\naddress = redis.local\n", "[redis] address must be HOST:PORT"},
        {kMinimal + "[redis]\naddress = 127.0.0.1:0\n", "[redis] address must be HOST:PORT"},
        {kMinimal + "[redis]\naddress = 127.0.0.1:6379\npassword_file = /nonexistent/pw\n", "[redis] password_file:"},
        {kMinimal + "[images]\nstore = redis\n", "[images] store = redis needs [redis] address"},
        {kMinimal + "[images]\nstore = s3\n", "[images] store must be folder or redis"},
    };
    for (const auto &c : cases) {
        const Result<GatewayConfig> config = configOf(c.text);
        ASSERT_FALSE(config) << c.text;
        EXPECT_NE(config.error().find(c.error), std::string::npos) << config.error();
    }
}

TEST(GatewayConfig, ReadsTheKeyFiles)
{
    // The service keys file holds a comment, a blank line, a padded key and a CRLF line end; the
    // provider key file holds one line.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velloria-gateway-config-test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "service_keys") << "# comment\n\n  key-one  \nkey-two\r\n";
    std::ofstream(dir / "provider_key") << "sk-provider\n";
    const Result<GatewayConfig> config =
        configOf(kMinimal + "[server]\nservice_keys_file = " + (dir / "service_keys").string()
                 + "\n[upstream]\nkey_file = " + (dir / "provider_key").string() + "\n");
    // The files were read during the load, so the folder can go before the asserts; a failing
    // assert then leaves nothing behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(config) << config.error();
    // Comment and blank lines are dropped and each key is trimmed.
    EXPECT_EQ(config->serviceKeys, (std::vector<std::string>{"key-one", "key-two"}));
    EXPECT_EQ(config->upstreamKey, "sk-provider");
}

TEST(GatewayConfig, ReadsTheSharedRedisAndWherePicturesAreKept)
{
    // Without a [redis] section there is no address, and pictures are kept in a folder.
    const Result<GatewayConfig> alone = configOf(kMinimal);
    ASSERT_TRUE(alone) << alone.error();
    EXPECT_FALSE(alone->redisAddress);
    EXPECT_EQ(alone->imageStore, ImageStoreKind::Folder);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velloria-gateway-redis-test";
    std::filesystem::create_directories(dir);
    // Only the first line of the password file is used, trimmed at its ends with the inner space
    // kept.
    std::ofstream(dir / "redis_password") << " s3cret pass \nsecond line\n";
    // The environment switches the store to redis over the file's folder; this passes because
    // [redis] address is set.
    const Result<GatewayConfig> shared =
        configOf(kMinimal + "[redis]\naddress = redis.internal:6380\npassword_file = "
                     + (dir / "redis_password").string() + "\n[images]\nstore = folder\n",
                 {{"VELLORIA_GATEWAY_IMAGES_STORE", "redis"}});
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(shared) << shared.error();
    ASSERT_TRUE(shared->redisAddress);
    EXPECT_EQ(shared->redisAddress->host, "redis.internal");
    EXPECT_EQ(shared->redisAddress->port, 6380);
    EXPECT_EQ(shared->redisPassword, "s3cret pass");
    EXPECT_EQ(shared->imageStore, ImageStoreKind::Redis);
}

TEST(GatewayConfig, PlainHttpUpstreamOnlyToThisMachineUnlessAllowed)
{
    // All of these pass: http to any 127.x address, the name localhost in any case even after user
    // info, IPv6 loopback in brackets, and https to a private address, since the plain-http rule
    // applies only to http.
    for (const char *url : {"http://127.0.0.1:8081/v1", "http://127.8.9.1/v1", "http://localhost:11434/v1",
                            "http://[::1]:8081/v1", "http://user@LOCALHOST/v1", "https://10.0.0.5/v1"}) {
        const Result<GatewayConfig> config = configOf(std::string("[upstream]\nbase_url = ") + url + "\nchat_model = m\n");
        EXPECT_TRUE(config) << url << ": " << config.error();
    }
    // A private http address passes only with allow_insecure_upstream = true, and the flag is kept
    // in the result.
    const Result<GatewayConfig> allowed = configOf(
        "[upstream]\nbase_url = http://192.168.1.20:8081/v1\nchat_model = m\nallow_insecure_upstream = true\n");
    ASSERT_TRUE(allowed) << allowed.error();
    EXPECT_TRUE(allowed->allowInsecureUpstream);
}

TEST(GatewayConfig, TheProviderKeyIsOneLineOfVisibleText)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velloria-gateway-key-test";
    std::filesystem::create_directories(dir);
    const std::string keyFile = (dir / "provider_key").string();
    // Each call overwrites the same file in binary mode, so the exact bytes, including \r and
    // \x01, reach the reader.
    const auto withKeyFile = [&](const std::string &bytes) {
        std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << bytes;
        return configOf(kMinimal + "[upstream]\nkey_file = " + keyFile + "\n");
    };
    // A second line would otherwise become a header of its own in every provider request.
    const Result<GatewayConfig> twoLines = withKeyFile(" sk-first \r\nX-Injected: yes\n");
    ASSERT_TRUE(twoLines) << twoLines.error();
    // Only the first line is used, trimmed; the injected second line is gone.
    EXPECT_EQ(twoLines->upstreamKey, "sk-first");
    // A control character inside the first line fails the load rather than being stripped.
    const Result<GatewayConfig> control = withKeyFile(std::string("sk-a\x01b\n"));
    ASSERT_FALSE(control);
    EXPECT_NE(control.error().find("control characters"), std::string::npos) << control.error();
    // A value from the environment gets no first-line cut: a newline in the variable fails the
    // load.
    const Result<GatewayConfig> fromEnvironment =
        configOf(kMinimal, {{"VELLORIA_GATEWAY_UPSTREAM_KEY", "sk-a\nX-Injected: yes"}});
    EXPECT_FALSE(fromEnvironment);
    std::filesystem::remove_all(dir);
}

TEST(GatewayConfig, ReadsNoDeviceAsAFile)
{
    // /dev/zero is a character device that never reaches end of file, so it must be refused for
    // its file type, not for its size.
    const Result<std::string> bytes = readSmallFile("/dev/zero", 1024);
    ASSERT_FALSE(bytes);
    EXPECT_NE(bytes.error().find("not a regular file"), std::string::npos);
}

TEST(GatewayConfig, TheShippedExampleLoads)
{
    // Its key files live on the server it is written for.
    const Environment noKeyFiles = environmentOf(
        {{"VELLORIA_GATEWAY_SERVER_SERVICE_KEYS_FILE", ""}, {"VELLORIA_GATEWAY_UPSTREAM_KEY_FILE", ""}});
    // The path of the shipped example comes from the build through VELLORIA_GATEWAY_EXAMPLE_INI.
    const Result<GatewayConfig> config = GatewayConfig::load(VELLORIA_GATEWAY_EXAMPLE_INI, noKeyFiles);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->publicUrl, "https://ai.example.com");
    EXPECT_EQ(config->maxTokens, 1500);
    EXPECT_EQ(config->timeoutSeconds, 120);
}

TEST(GatewayConfig, EnvironmentNames)
{
    // Section and key are upper-cased with an underscore between them; no separator is put inside
    // a camelCase key.
    EXPECT_EQ(environmentName("config", "aiInvitationApi"), "VELLORIA_GATEWAY_CONFIG_AIINVITATIONAPI");
    EXPECT_EQ(environmentName("server", "service_keys_file"), "VELLORIA_GATEWAY_SERVER_SERVICE_KEYS_FILE");
}

} // namespace
} // namespace velloria::gateway
