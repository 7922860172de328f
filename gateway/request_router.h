#pragma once

#include <string>
#include <string_view>

namespace velloria::gateway {

enum class Endpoint { Config, Text, Generate, Image, ChatCompletions, Health, NotFound };

struct Route {
    Endpoint endpoint = Endpoint::NotFound;
    // False when the path is known but not for this method (answered 405 with `allow`).
    bool methodAllowed = true;
    std::string allow;
    // For Endpoint::Image: the stored picture's file name.
    std::string imageName;
    // The path without its query, safe to log.
    std::string path;
};

// Maps a request's method and target to the endpoint that answers it.
class RequestRouter {
public:
    static Route route(std::string_view method, std::string_view target);
    // The target without its query, cut short so that no path can flood the log.
    static std::string loggedPath(std::string_view target);
    // Names the gateway gives stored pictures: 32 lower-case hex digits and ".png".
    static bool isImageName(std::string_view name);
};

} // namespace velloria::gateway
