/*
 * Reads the gateway's configuration: load() reads the file under a size cap and parses it as INI,
 * and fromIni() first rejects any section or key not listed in knownKeys, then reads each setting
 * with an environment variable taking precedence over the file. Values are parsed and checked one
 * by one, and the first bad value ends the load with a message naming its section and key. Secrets
 * come from files or the environment and are cut to their first line and trimmed. Some checks rely
 * on settings read before them, so the order of steps in fromIni() matters.
 */
#include "gateway_config.h"

#include "client_address.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace velloria::gateway {

namespace {

// The configuration and service key files may hold at most 1 MiB.
constexpr std::size_t kMaxConfigFileBytes = 1 << 20;

// Every key the file may hold, by section; [upstream] key comes only from the environment.
const std::map<std::string, std::set<std::string>> &knownKeys()
{
    static const std::map<std::string, std::set<std::string>> keys{
        {"server",
         {"listen", "public_url", "images_dir", "service_keys_file", "client_address_header",
          "trusted_proxies", "max_connections", "max_connections_per_address", "images_max_age_hours",
          "images_max_bytes", "allowed_origins"}},
        {"upstream",
         {"base_url", "key_file", "chat_model", "image_model", "timeout_s", "allow_private_picture_hosts",
          "allow_insecure_upstream"}},
        {"config", {"chatApi", "aiInvitationApi", "max_tokens"}},
        {"limits", {"address_per_minute", "address_burst", "key_per_minute", "key_burst", "max_upstream_calls"}},
        {"redis", {"address", "password_file"}},
        {"images", {"store"}},
    };
    return keys;
}

std::string trimmed(std::string text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // The reverse iterator's base() points just past the last non-blank character, so everything
    // after it is erased; an all-blank text ends up empty.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

std::optional<std::int64_t> parseInteger(const std::string &text)
{
    std::string_view digits = text;
    // from_chars accepts no leading '+', so one is dropped here; "+-5" keeps it and fails rather
    // than reading as -5.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Trailing text fails the parse: "12s" stops at 's' and is rejected, as is an empty string.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseRate(const std::string &text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // !(value >= 0) rejects negatives and also NaN, for which every comparison is false.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0))
        return std::nullopt;
    return value;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::optional<bool> parseSwitch(std::string text)
{
    text = lowerCase(std::move(text));
    // Matched after lowering the case, so "Yes" and "TRUE" count; anything else is neither.
    if (text == "true" || text == "yes" || text == "on" || text == "1")
        return true;
    if (text == "false" || text == "no" || text == "off" || text == "0")
        return false;
    return std::nullopt;
}

// Entries separated by commas or blanks.
std::vector<std::string> listOf(const std::string &text)
{
    std::vector<std::string> entries;
    std::string entry;
    // The appended comma flushes the last entry; "a, b c" gives a, b and c, and runs of separators
    // add nothing.
    for (const char c : text + ",") {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!entry.empty())
                entries.push_back(std::exchange(entry, {}));
        } else {
            entry += c;
        }
    }
    return entries;
}

bool hasControlCharacters(std::string_view text)
{
    // Bytes below 0x20 and DEL count; bytes of 0x80 and above, as in UTF-8 text, do not.
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::string firstLine(const std::string &text)
{
    // Only the text before the first CR or LF is kept, then trimmed, so a trailing newline in a
    // secret file is dropped.
    return trimmed(text.substr(0, text.find_first_of("\r\n")));
}

std::string withoutTrailingSlashes(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

bool isHttpAddress(std::string_view url)
{
    return url.substr(0, 7) == "http://" || url.substr(0, 8) == "https://";
}

bool isLoopbackAddress(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return false;
    std::string_view authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string host;
    // A bracketed IPv6 host is taken between the brackets; otherwise the host ends at the first
    // ':' before a port.
    if (!authority.empty() && authority.front() == '[')
        host = std::string(authority.substr(1, authority.find(']') - 1));
    else
        host = std::string(authority.substr(0, authority.find(':')));
    host = lowerCase(std::move(host));
    if (host == "localhost")
        return true;
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

Environment processEnvironment()
{
    return [](const std::string &name) -> std::optional<std::string> {
        if (const char *value = std::getenv(name.c_str()))
            return std::string(value);
        return std::nullopt;
    };
}

std::string environmentName(const std::string &section, const std::string &key)
{
    // Section and key are uppercased into the name: ("upstream", "key") gives
    // VELLORIA_GATEWAY_UPSTREAM_KEY.
    std::string name = "VELLORIA_GATEWAY_" + section + "_" + key;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return name;
}

Result<HostPort> parseHostPort(const std::string &text)
{
    // The last colon separates the port, so "[::1]:8080" gives host ::1 and port 8080; a text
    // starting with ':' has no host.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return Result<HostPort>::failure("\"" + text + "\" is not HOST:PORT");
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::optional<std::int64_t> port = parseInteger(text.substr(colon + 1));
    // Port 0 passes here; callers that need a real port check it themselves.
    if (host.empty() || !port || *port < 0 || *port > 65535)
        return Result<HostPort>::failure("\"" + text + "\" is not HOST:PORT");
    return HostPort{host, std::uint16_t(*port)};
}

Result<int> openRegularFile(const std::string &path, bool followLinks)
{
    // O_NONBLOCK: a FIFO in the file's place must not hold the open() up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    // Unless followLinks is set, O_NOFOLLOW makes open() fail on a symbolic link in the last path
    // component.
    if (fd < 0)
        return Result<int>::failure("cannot open " + path);
    struct stat info {};
    // The type is checked on the opened descriptor, so the file checked is the one that will be
    // read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result<int>::failure(path + " is not a regular file");
    }
    return fd;
}

Result<std::string> readSmallFile(const std::string &path, std::size_t maxBytes)
{
    const Result<int> opened = openRegularFile(path, true);
    if (!opened)
        return Result<std::string>::failure(opened.error());
    const int fd = *opened;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ::close(fd);
            return Result<std::string>::failure("cannot read " + path);
        }
        if (n == 0)
            break;
        // The size is checked as bytes arrive rather than from fstat, so a file that grows while
        // being read still stops at maxBytes.
        if (bytes.size() + std::size_t(n) > maxBytes) {
            ::close(fd);
            return Result<std::string>::failure(path + " is larger than "
                                                + std::to_string(maxBytes) + " bytes");
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

Result<GatewayConfig> GatewayConfig::load(const std::string &path, const Environment &environment)
{
    const Result<std::string> text = readSmallFile(path, kMaxConfigFileBytes);
    if (!text)
        return Result<GatewayConfig>::failure(text.error());
    // Parse errors are prefixed with the file's path; the messages from fromIni name only section
    // and key.
    const Result<IniFile> ini = IniFile::parse(*text);
    if (!ini)
        return Result<GatewayConfig>::failure(path + ", " + ini.error());
    return fromIni(*ini, environment);
}

Result<GatewayConfig> GatewayConfig::fromIni(const IniFile &ini, const Environment &environment)
{
    using Failure = Result<GatewayConfig>;
    // Only the file is validated against knownKeys; environment variables are looked up by name
    // and never enumerated.
    for (const auto &[section, entries] : ini.sections()) {
        const auto known = knownKeys().find(section);
        if (known == knownKeys().end())
            return Failure::failure("unknown section [" + section + "]");
        for (const auto &entry : entries) {
            if (!known->second.count(entry.first))
                return Failure::failure("unknown key \"" + entry.first + "\" in [" + section + "]");
        }
    }
    // The environment wins over the file.
    const auto get = [&](const std::string &section, const std::string &key) {
        // An environment variable that is set, even when empty, overrides the file's value.
        if (std::optional<std::string> value = environment(environmentName(section, key)))
            return value;
        return ini.value(section, key);
    };
    const auto text = [&](const std::string &section, const std::string &key) {
        return get(section, key).value_or(std::string());
    };

    GatewayConfig config;
    // A missing listen setting leaves config.listen as GatewayConfig initialises it.
    if (const auto listen = get("server", "listen")) {
        const Result<HostPort> address = parseHostPort(*listen);
        if (!address)
            return Failure::failure("[server] listen: " + address.error());
        config.listen = *address;
    }
    config.publicUrl = withoutTrailingSlashes(text("server", "public_url"));
    if (!config.publicUrl.empty() && !isHttpAddress(config.publicUrl))
        return Failure::failure("[server] public_url must start with http:// or https://");
    if (const auto dir = get("server", "images_dir"); dir && !dir->empty())
        config.imagesDir = *dir;
    config.clientAddressHeader = text("server", "client_address_header");
    if (const auto proxies = get("server", "trusted_proxies")) {
        // Each entry must read as an address or network for ClientAddress::network, so a bad proxy
        // entry stops the load rather than being skipped.
        config.trustedProxies = listOf(*proxies);
        for (const std::string &proxy : config.trustedProxies) {
            if (!ClientAddress::network(proxy))
                return Failure::failure("[server] trusted_proxies: \"" + proxy
                                        + "\" is not an address or a network (10.0.0.0/8)");
        }
    }
    if (const auto origins = get("server", "allowed_origins")) {
        for (const std::string &origin : listOf(*origins)) {
            if (!isHttpAddress(origin))
                return Failure::failure("[server] allowed_origins: \"" + origin
                                        + "\" is not an origin (https://host[:port])");
            // Kept as browsers send an Origin header, so each request compares it as it comes.
            config.allowedOrigins.push_back(withoutTrailingSlashes(lowerCase(origin)));
        }
    }
    if (const auto keysFile = get("server", "service_keys_file"); keysFile && !keysFile->empty()) {
        const Result<std::string> keys = readSmallFile(*keysFile, kMaxConfigFileBytes);
        if (!keys)
            return Failure::failure("[server] service_keys_file: " + keys.error());
        // Each line of the keys file, trimmed, is one service key; blank lines and lines starting
        // with '#' are skipped, and CRLF endings lose their CR in trimming.
        std::size_t start = 0;
        while (start < keys->size()) {
            std::size_t end = keys->find('\n', start);
            if (end == std::string::npos)
                end = keys->size();
            const std::string key = trimmed(keys->substr(start, end - start));
            if (!key.empty() && key.front() != '#')
                config.serviceKeys.push_back(key);
            start = end + 1;
        }
    }

    config.upstreamBaseUrl = withoutTrailingSlashes(text("upstream", "base_url"));
    // base_url is required: an empty value fails this check too.
    if (!isHttpAddress(config.upstreamBaseUrl))
        return Failure::failure("[upstream] base_url must be set to an http:// or https:// address");
    if (const auto keyFile = get("upstream", "key_file"); keyFile && !keyFile->empty()) {
        // The provider key file is capped at 64 KiB and only its first line is used.
        const Result<std::string> key = readSmallFile(*keyFile, 64 * 1024);
        if (!key)
            return Failure::failure("[upstream] key_file: " + key.error());
        config.upstreamKey = firstLine(*key);
    }
    // Read after key_file, so VELLORIA_GATEWAY_UPSTREAM_KEY replaces a key from the file; it is
    // trimmed whole rather than cut to one line, so an embedded newline is then refused by the
    // check below.
    if (const auto key = environment(environmentName("upstream", "key")))
        config.upstreamKey = trimmed(*key);
    // The key goes into a header line of every provider request.
    if (hasControlCharacters(config.upstreamKey))
        return Failure::failure("[upstream] the provider key holds control characters");
    config.chatModel = text("upstream", "chat_model");
    // chat_model is required; image_model may stay empty.
    if (config.chatModel.empty())
        return Failure::failure("[upstream] chat_model must be set");
    config.imageModel = text("upstream", "image_model");
    if (const auto timeout = get("upstream", "timeout_s")) {
        const std::optional<std::int64_t> seconds = parseInteger(*timeout);
        // Whole seconds from 1 to 3600 only; "30" and "+30" both give 30.
        if (!seconds || *seconds < 1 || *seconds > 3600)
            return Failure::failure("[upstream] timeout_s must be a whole number of seconds, 1 to 3600");
        config.timeoutSeconds = int(*seconds);
    }

    const struct {
        const char *section;
        const char *key;
        bool *target;
    } switches[] = {{"upstream", "allow_private_picture_hosts", &config.allowPrivatePictureHosts},
                    {"upstream", "allow_insecure_upstream", &config.allowInsecureUpstream}};
    // Both switches are parsed before the plain-http check below, which reads
    // allowInsecureUpstream.
    for (const auto &s : switches) {
        if (const auto value = get(s.section, s.key)) {
            const std::optional<bool> parsed = parseSwitch(*value);
            if (!parsed)
                return Failure::failure(std::string("[") + s.section + "] " + s.key + " must be true or false");
            *s.target = *parsed;
        }
    }
    if (config.upstreamBaseUrl.rfind("http://", 0) == 0 && !config.allowInsecureUpstream
        && !isLoopbackAddress(config.upstreamBaseUrl))
        return Failure::failure("[upstream] base_url is plain http:// to another machine, which would send the "
                                "provider key and every prompt in the clear: use https://, or set "
                                "allow_insecure_upstream = true for a model server on the local network");

    const struct {
        const char *section;
        const char *key;
        std::int64_t *target;
    } counts[] = {{"server", "max_connections", &config.maxConnections},
                  {"server", "max_connections_per_address", &config.maxConnectionsPerAddress},
                  {"server", "images_max_age_hours", &config.imagesMaxAgeHours},
                  {"server", "images_max_bytes", &config.imagesMaxBytes},
                  {"limits", "max_upstream_calls", &config.maxUpstreamCalls}};
    // Each count must be 1 or more; a missing one keeps its default, and 0 is refused.
    for (const auto &count : counts) {
        if (const auto value = get(count.section, count.key)) {
            const std::optional<std::int64_t> parsed = parseInteger(*value);
            if (!parsed || *parsed < 1)
                return Failure::failure(std::string("[") + count.section + "] " + count.key
                                        + " must be a positive whole number");
            *count.target = *parsed;
        }
    }

    // Both are copied as found, present or absent, with no check.
    config.chatApi = get("config", "chatApi");
    config.aiInvitationApi = get("config", "aiInvitationApi");
    if (const auto maxTokens = get("config", "max_tokens")) {
        const std::optional<std::int64_t> value = parseInteger(*maxTokens);
        if (!value || *value < 1)
            return Failure::failure("[config] max_tokens must be a positive whole number");
        // The text is kept as written alongside the number, so "+512" stays "+512" while maxTokens
        // is 512.
        config.maxTokensText = *maxTokens;
        config.maxTokens = *value;
    }

    const struct {
        const char *key;
        double *target;
    } rates[] = {{"address_per_minute", &config.addressPerMinute},
                 {"address_burst", &config.addressBurst},
                 {"key_per_minute", &config.keyPerMinute},
                 {"key_burst", &config.keyBurst}};
    for (const auto &rate : rates) {
        if (const auto value = get("limits", rate.key)) {
            // Rates and bursts may be 0 or fractional, such as 0.5 per minute.
            const std::optional<double> parsed = parseRate(*value);
            if (!parsed)
                return Failure::failure(std::string("[limits] ") + rate.key + " must be a number, 0 or more");
            *rate.target = *parsed;
        }
    }

    // An empty redis address counts as unset, as for the other optional paths.
    if (const auto redis = get("redis", "address"); redis && !redis->empty()) {
        const Result<HostPort> address = parseHostPort(*redis);
        // Port 0 is refused here, unlike for listen.
        if (!address || address->port == 0)
            return Failure::failure("[redis] address must be HOST:PORT");
        config.redisAddress = *address;
    }
    if (const auto passwordFile = get("redis", "password_file"); passwordFile && !passwordFile->empty()) {
        const Result<std::string> password = readSmallFile(*passwordFile, 64 * 1024);
        if (!password)
            return Failure::failure("[redis] password_file: " + password.error());
        config.redisPassword = firstLine(*password);
        // A password file whose first line is blank fails rather than giving an empty password.
        if (config.redisPassword.empty())
            return Failure::failure("[redis] password_file: the file's first line is empty");
    }
    const std::string store = text("images", "store");
    // Read after [redis] address so store = redis can require it; an empty or folder value leaves
    // imageStore at its default.
    if (store == "redis") {
        if (!config.redisAddress)
            return Failure::failure("[images] store = redis needs [redis] address");
        config.imageStore = ImageStoreKind::Redis;
    } else if (!store.empty() && store != "folder") {
        return Failure::failure("[images] store must be folder or redis");
    }
    return config;
}

} // namespace velloria::gateway
