#pragma once

#include "result.h"

#include <cstdint>
#include <functional>
#include <memory>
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

// A body given in pieces, for answers too large to hold whole (a stored picture, read from a
// file or a shared store). A piece is asked for only when the last is out and the client has
// taken most of what was sent before, so a slow client costs a few pieces, not the body.
class BodySource {
public:
    using Deliver = std::function<void(Result<std::string> piece)>;

    virtual ~BodySource() = default;
    // Produces the next piece, of 1 to maxBytes bytes, and hands it to `deliver` on the I/O
    // thread, at once or later. A failure, or a body shorter than promised, cuts the answer.
    virtual void next(std::size_t maxBytes, Deliver deliver) = 0;
};

// The answer to one request, given once: a whole reply, or a stream of chunks. Used on the
// gateway's I/O thread only.
class Exchange {
public:
    virtual ~Exchange() = default;

    virtual void reply(unsigned status, const std::string &contentType, std::string body,
                       const HeaderList &headers = {}) = 0;
    // An answer of `length` bytes (its Content-Length) taken from `source` piece by piece.
    virtual void replyFrom(unsigned status, const std::string &contentType, std::uint64_t length,
                           std::shared_ptr<BodySource> source, const HeaderList &headers = {}) = 0;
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
