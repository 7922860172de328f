/*
 * Matches a request's path, with the query removed, against a fixed table and then the /images/
 * prefix. It fills a Route with the endpoint and the allowed method, plus the name for pictures.
 */
#include "request_router.h"

#include <algorithm>
#include <array>

namespace velloria::gateway {

namespace {

constexpr std::string_view kImagesPrefix = "/images/";

} // namespace

bool RequestRouter::isImageName(std::string_view name)
{
    constexpr std::string_view extension = ".png";
    // Example: "0123456789abcdef0123456789abcdef.png" is 36 characters and passes; an upper-case
    // digit or another extension fails.
    if (name.size() != 32 + extension.size() || name.substr(32) != extension)
        return false;
    return std::all_of(name.begin(), name.begin() + 32,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string RequestRouter::loggedPath(std::string_view target)
{
    // Only what the gateway serves is logged in full; any other path is cut short.
    return std::string(target.substr(0, target.find('?')).substr(0, 200));
}

Route RequestRouter::route(std::string_view method, std::string_view target)
{
    Route route;
    const std::string_view path = target.substr(0, target.find('?'));
    route.path = loggedPath(target);

    struct Fixed {
        std::string_view path;
        std::string_view method;
        Endpoint endpoint;
    };
    static constexpr std::array<Fixed, 5> fixed{{
        {"/config", "GET", Endpoint::Config},
        {"/text", "POST", Endpoint::Text},
        {"/generate", "POST", Endpoint::Generate},
        {"/v1/chat/completions", "POST", Endpoint::ChatCompletions},
        {"/healthz", "GET", Endpoint::Health},
    }};
    for (const Fixed &f : fixed) {
        if (path != f.path)
            continue;
        route.endpoint = f.endpoint;
        route.allow = std::string(f.method);
        // HEAD is accepted wherever GET is. A path that matches with the wrong method still
        // returns its endpoint, with methodAllowed false.
        route.methodAllowed = method == f.method || (f.method == "GET" && method == "HEAD");
        return route;
    }
    // Any other path under /images/ stays NotFound rather than getting a 405.
    if (path.substr(0, kImagesPrefix.size()) == kImagesPrefix
        && isImageName(path.substr(kImagesPrefix.size()))) {
        route.endpoint = Endpoint::Image;
        route.imageName = std::string(path.substr(kImagesPrefix.size()));
        route.allow = "GET";
        route.methodAllowed = method == "GET" || method == "HEAD";
    }
    return route;
}

} // namespace velloria::gateway
