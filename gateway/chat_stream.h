#pragma once

#include "exchange.h"
#include "sse_splitter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velloria::gateway {

class UpstreamClient;
struct UpstreamResult;

// Passes the provider's answer to a chat completion on to the client: a plain answer whole, a
// stream event by event. A stream that stops before its end (cut, silent too long, an event
// over the limit, or closed without "[DONE]" or a finish_reason) gets one last error event and
// loses its final chunk, so that client libraries report an error rather than a short answer.
// On the I/O thread only.
class ChatStream {
public:
    ChatStream(std::shared_ptr<Exchange> exchange, std::string path, UpstreamClient &upstream);

    // The transfer to cancel when the client goes away or the stream is refused.
    void setTransfer(std::uint64_t id) { m_transfer = id; }
    void onData(std::string bytes);
    void onDone(UpstreamResult result);
    void clientGone();

private:
    void failStream(const std::string &message, std::string reason);

    std::shared_ptr<Exchange> m_exchange;
    std::string m_path;
    UpstreamClient &m_upstream;
    std::uint64_t m_transfer = 0;
    SseSplitter m_splitter;
    // Kept from piece to piece, so that its room is made once.
    std::vector<std::string> m_events;
    bool m_begun = false;
    bool m_ended = false;
    bool m_over = false;
};

} // namespace velloria::gateway
