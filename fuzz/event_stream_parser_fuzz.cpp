// Any bytes as a chat stream: the events must not depend on where the reads split the stream, and
// every event's data goes through the chunk decoder and the error reader.
#include "platform/remote/chat_stream_chunk.h"
#include "platform/remote/server_sent_event_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velloria;
    if (size < 2)
        return 0;
    // The first two bytes choose the read size; the rest is the stream.
    const qsizetype step = 1 + (data[0] | (data[1] << 8)) % 97;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    ServerSentEventParser whole;
    QList<ServerSentEvent> wholeEvents;
    const bool wholeFailed = whole.feed(stream, wholeEvents).has_value();

    ServerSentEventParser pieces;
    QList<ServerSentEvent> pieceEvents;
    bool piecesFailed = false;
    for (qsizetype at = 0; at < stream.size() && !piecesFailed; at += step)
        piecesFailed = pieces.feed(stream.sliced(at, std::min(step, stream.size() - at)),
                                   pieceEvents)
                           .has_value();
    if (wholeFailed != piecesFailed)
        std::abort();
    if (!wholeFailed && (wholeEvents != pieceEvents
                         || whole.hasPartialEvent() != pieces.hasPartialEvent()))
        std::abort();

    for (const ServerSentEvent &event : std::as_const(wholeEvents)) {
        const Result<ChatStreamChunk> chunk = ChatStreamChunk::decode(event.data);
        if (chunk && chunk->error && chunk->error->isEmpty())
            std::abort();
        ChatStreamChunk::errorMessage(event.data);
    }
    return 0;
}
