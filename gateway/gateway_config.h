#pragma once

#include "ini_file.h"
#include "result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloria::gateway {

// Looks up an environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string &name)>;
Environment processEnvironment();

struct HostPort {
    std::string host;
    std::uint16_t port = 0;
};
// "HOST:PORT" or "[IPv6]:PORT"; port 0 asks for a free one.
Result<HostPort> parseHostPort(const std::string &text);
// Whether `url` starts with http:// or https://, the only schemes the gateway speaks.
bool isHttpAddress(std::string_view url);

// Everything velloria-gateway is told: its INI file with each key overridable by the
// environment variable VELLORIA_GATEWAY_<SECTION>_<KEY>, and the files those name.
struct GatewayConfig {
    HostPort listen{"127.0.0.1", 8080};
    // Empty: "http://" + the address it listens on, once bound.
    std::string publicUrl;
    std::string imagesDir = "images";
    std::vector<std::string> serviceKeys;
    // A header that a trusted reverse proxy sets to the client's address (X-Forwarded-For style,
    // the first address counts); empty: the connection's own address is the client's.
    std::string clientAddressHeader;

    // The provider's OpenAI-style base address, ending in /v1.
    std::string upstreamBaseUrl;
    // Empty for local model servers that take none.
    std::string upstreamKey;
    std::string chatModel;
    std::string imageModel;
    int timeoutSeconds = 120;

    // What GET /config answers; the addresses follow publicUrl when not set.
    std::optional<std::string> chatApi;
    std::optional<std::string> aiInvitationApi;
    std::string maxTokensText = "1500";
    // maxTokensText as a number: the cap on what a chat request may ask for.
    std::int64_t maxTokens = 1500;

    // Token buckets: requests a minute and the burst allowed; 0 turns a limit off.
    double addressPerMinute = 60;
    double addressBurst = 20;
    double keyPerMinute = 120;
    double keyBurst = 30;

    // Reads the INI file and the files it names; every error says which key or file is wrong.
    static Result<GatewayConfig> load(const std::string &path, const Environment &environment);
    static Result<GatewayConfig> fromIni(const IniFile &ini, const Environment &environment);
};

// The name of the variable that overrides [section] key.
std::string environmentName(const std::string &section, const std::string &key);

// A file's bytes, refusing anything that is not a regular file or is larger than maxBytes.
Result<std::string> readSmallFile(const std::string &path, std::size_t maxBytes);

} // namespace velloria::gateway
