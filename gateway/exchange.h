#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velloria::gateway {

// What the gateway needs of one request.
struct GatewayRequest {
    std::string method;
    std::string target;
    std::string body;
    std::string authorization;
    // The client's address: the connection's, or the one a trusted proxy names.
    std::string clientAddress;
    // The Origin header, when a web page sent the request.
    std::optional<std::string> origin;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The answer to one request, given once: a whole reply, or a stream of chunks. Used on the
// gateway's I/O thread only.
class Exchange {
public:
    virtual ~Exchange() = default;

    virtual void reply(unsigned status, const std::string &contentType, std::string body,
                       const HeaderList &headers = {}) = 0;
    // A 200 answer whose body follows in pieces, each sent the moment it is given.
    virtual void beginStream(const std::string &contentType) = 0;
    virtual void sendChunk(std::string bytes) = 0;
    virtual void endStream() = 0;
    // Cuts the connection without the stream's end, so the client sees it incomplete.
    virtual void abortStream() = 0;
    // Runs when the client goes away before the answer is complete.
    virtual void onClientGone(std::function<void()> handler) = 0;
    // Why the answer failed, in a few words for the access log line: never a key or a body.
    virtual void noteReason(std::string reason) = 0;
};

} // namespace velloria::gateway
