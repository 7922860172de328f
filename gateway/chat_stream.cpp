/*
 * Turns the provider's callbacks for one chat completion into the client's reply. The first data
 * switches the exchange to an event stream. If no data came before onDone, the reply goes out in
 * one piece: the provider's body, or a JSON error. m_over turns every later callback into nothing
 * once the reply has ended, failed or the client has left.
 */
#include "chat_stream.h"

#include "error_body.h"
#include "provider_failure.h"
#include "stream_end.h"
#include "upstream_client.h"

#include <boost/json.hpp>

namespace velloria::gateway {

namespace json = boost::json;

ChatStream::ChatStream(std::shared_ptr<Exchange> exchange, std::string path, UpstreamClient &upstream)
    : m_exchange(std::move(exchange)), m_path(std::move(path)), m_upstream(upstream)
{
}

void ChatStream::onData(std::string bytes)
{
    if (m_over)
        return;
    // The stream headers go out only with the first bytes, so a failure before any data can still
    // become a plain JSON error reply with its own status.
    if (!m_begun) {
        m_begun = true;
        m_exchange->beginStream("text/event-stream");
    }
    m_events.clear();
    const bool fits = m_splitter.feed(bytes, m_events);
    // The whole events before one over the limit are passed on all the same.
    for (std::string &event : m_events) {
        const StreamEnd::Mark mark = StreamEnd::of(event);
        // m_ended keeps a "[DONE]" or finish_reason seen in any earlier piece, so a close that
        // comes later counts as a proper end.
        m_ended = m_ended || mark != StreamEnd::Mark::None;
        m_exchange->sendChunk(std::move(event));
        // Nothing follows "[DONE]": the client need not wait for the provider's end of the body.
        // The transfer runs to its end, so that its connection can serve the next one.
        if (mark == StreamEnd::Mark::Done) {
            m_over = true;
            m_exchange->endStream();
            return;
        }
    }
    if (!fits) {
        // The provider transfer is cancelled before the error event. failStream then sets m_over,
        // so any callback that still arrives is ignored.
        m_upstream.cancel(m_transfer);
        failStream("the AI provider sent an unusable answer", "provider event over the size limit");
    }
}

void ChatStream::onDone(UpstreamResult result)
{
    if (m_over)
        return;
    if (!m_begun) {
        m_over = true;
        // The second argument is passed as true here.
        if (!result.ok()) {
            const ProviderFailure failure = ProviderFailure::of(result, true);
            m_exchange->noteReason(failure.reason);
            m_exchange->reply(failure.status, "application/json",
                              errorBody(m_path, failure.status, failure.message));
        } else if (!result.body.empty()) {
            m_exchange->reply(200, "application/json", std::move(result.body));
        } else {
            m_exchange->noteReason("provider answer empty");
            m_exchange->reply(502, "application/json",
                              errorBody(m_path, 502, "the AI provider sent an empty answer"));
        }
        return;
    }
    // Whatever half event is left after the end is dropped.
    if (m_ended) {
        m_over = true;
        m_exchange->endStream();
        return;
    }
    // A timeout is told apart from other failures so that the client's message says the provider
    // was silent. A clean close without an end mark counts as broken off.
    if (result.failure == UpstreamResult::Failure::TimedOut)
        failStream("the AI provider did not answer in time", "provider stream silent too long");
    else if (result.ok())
        failStream("the AI provider's answer broke off", "provider stream closed before its end");
    else
        failStream("the AI provider's answer broke off", "provider stream cut: " + result.error);
}

void ChatStream::clientGone()
{
    m_over = true;
    m_upstream.cancel(m_transfer);
}

void ChatStream::failStream(const std::string &message, std::string reason)
{
    m_over = true;
    m_exchange->noteReason(std::move(reason));
    const json::object error{{"error", json::object{{"message", message}, {"type", "upstream_error"}}}};
    // The error event is sent before the abort, so the client sees why the stream stopped instead
    // of a bare cut.
    m_exchange->sendChunk("data: " + json::serialize(error) + "\n\n");
    m_exchange->abortStream();
}

} // namespace velloria::gateway
