#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace velloria {

// One event of a text/event-stream: its type ("message" unless named) and its data lines joined
// by line feeds, as the bytes the server sent.
struct ServerSentEvent {
    QByteArray type = "message";
    QByteArray data;
    friend bool operator==(const ServerSentEvent &, const ServerSentEvent &) = default;
};

// Cuts a server-sent event stream into events, whatever the reads it arrives in: a read may end
// anywhere, inside a line, between a CR and its LF, or inside a multi-byte UTF-8 character,
// because lines are only looked at once whole. Comment lines (": keep-alive") and fields other
// than "data" and "event" are skipped; an event with no data line is none.
class ServerSentEventParser {
public:
    // A line or event longer than this is not a chat stream; it fails the stream instead of
    // growing without bound.
    static constexpr qsizetype MaxEventBytes = 1024 * 1024;

    // Appends the events that `bytes` completes. After an error the parser takes nothing more.
    std::optional<Error> feed(QByteArrayView bytes, QList<ServerSentEvent> &events);
    // Whether an event is begun and not ended by its blank line; at the end of a stream such an
    // event is dropped, as the format says.
    bool hasPartialEvent() const;

private:
    void takeLine(QList<ServerSentEvent> &events);

    QByteArray m_line;
    QByteArray m_data;
    QByteArray m_type;
    bool m_hasData = false;
    bool m_skipLineFeed = false;
    bool m_firstLine = true;
    bool m_failed = false;
};

} // namespace velloria
