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

enum class ImageStoreKind { Folder, Redis };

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
    // A header that a trusted reverse proxy sets to the client's address (X-Forwarded-For style);
    // empty: the connection's own address is the client's.
    std::string clientAddressHeader;
    // Addresses and networks ("10.0.0.0/8", "::1") whose word on the client's address is taken:
    // the client is the rightmost address of the header that is not one of them.
    std::vector<std::string> trustedProxies{"127.0.0.0/8", "::1"};
    // Open client connections in all (never more than the descriptors allow) and from one address.
    std::int64_t maxConnections = 10000;
    std::int64_t maxConnectionsPerAddress = 64;
    // Stored pictures are deleted when older, and oldest first while the folder holds more.
    std::int64_t imagesMaxAgeHours = 168;
    std::int64_t imagesMaxBytes = std::int64_t(2) << 30;
    // Web origins whose pages may call the gateway, in lower case without a trailing '/'; a
    // request from any other Origin is refused.
    std::vector<std::string> allowedOrigins;

    // The provider's OpenAI-style base address, ending in /v1.
    std::string upstreamBaseUrl;
    // Empty for local model servers that take none.
    std::string upstreamKey;
    std::string chatModel;
    std::string imageModel;
    int timeoutSeconds = 120;
    // A picture address the provider hands out may be http:// or private (a local provider).
    bool allowPrivatePictureHosts = false;
    // base_url may be plain http:// to a host other than this machine (a model server nearby).
    bool allowInsecureUpstream = false;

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
    // /text and /generate calls to the provider at once; past it callers get 503.
    std::int64_t maxUpstreamCalls = 64;

    // The Redis server that every copy shares its limits (and, with imageStore Redis, its
    // pictures) through; without one, each copy keeps its own limits.
    std::optional<HostPort> redisAddress;
    // Empty: Redis asks for none.
    std::string redisPassword;
    // Where generated pictures are kept: imagesDir, or Redis with an expiry of imagesMaxAgeHours.
    ImageStoreKind imageStore = ImageStoreKind::Folder;

    // Reads the INI file and the files it names; every error says which key or file is wrong.
    static Result<GatewayConfig> load(const std::string &path, const Environment &environment);
    static Result<GatewayConfig> fromIni(const IniFile &ini, const Environment &environment);
};

// The name of the variable that overrides [section] key.
std::string environmentName(const std::string &section, const std::string &key);

// Whether the host of an http(s) address is this machine (localhost, 127.0.0.0/8 or ::1).
bool isLoopbackAddress(std::string_view url);

// A descriptor of a regular file opened for reading (never a device or FIFO); with followLinks
// false, a symbolic link in the path's last place is refused too.
Result<int> openRegularFile(const std::string &path, bool followLinks);
// A file's bytes, refusing anything that is not a regular file or is larger than maxBytes.
Result<std::string> readSmallFile(const std::string &path, std::size_t maxBytes);

} // namespace velloria::gateway
