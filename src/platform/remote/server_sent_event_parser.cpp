/*
 * Splits reads of a text/event-stream into lines in feed and interprets each whole line in
 * takeLine, which builds the pending event and emits it on a blank line. Carried between reads are
 * the partial line, a CR that ended the last read, whether the first line is still to come, and a
 * failure that refuses all later input.
 */
#include "server_sent_event_parser.h"

#include <algorithm>

namespace velloria {

std::optional<Error> ServerSentEventParser::feed(QByteArrayView bytes,
                                                 QList<ServerSentEvent> &events)
{
    if (m_failed)
        return Error{QStringLiteral("The event stream was already refused.")};
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    // The previous read ended on a CR, so an LF at the start of this one belongs to the same line
    // end, as in "data: a\r" followed by "\n".
    if (m_skipLineFeed && n > 0) {
        m_skipLineFeed = false;
        if (bytes[0] == '\n')
            i = 1;
    }
    while (i < n) {
        const char *begin = bytes.data() + i;
        const char *end = bytes.data() + n;
        const char *stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        m_line.append(begin, stop - begin);
        // The limit counts the pending event's data too, so an event made of many short data lines
        // also fails the stream.
        if (m_line.size() + m_data.size() > MaxEventBytes) {
            m_failed = true;
            return Error{QStringLiteral("An event of the stream is longer than %1 bytes.")
                             .arg(MaxEventBytes)};
        }
        if (stop == end)
            break;
        takeLine(events);
        i = stop - bytes.data() + 1;
        if (*stop == '\r') {
            if (i == n)
                m_skipLineFeed = true;
            else if (bytes[i] == '\n')
                ++i;
        }
    }
    return std::nullopt;
}

bool ServerSentEventParser::hasPartialEvent() const
{
    return m_hasData || !m_line.isEmpty();
}

void ServerSentEventParser::takeLine(QList<ServerSentEvent> &events)
{
    QByteArrayView line(m_line);
    if (m_firstLine) {
        m_firstLine = false;
        // A UTF-8 byte order mark is dropped from the first line only.
        if (line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
    }
    if (line.isEmpty()) {
        // An event with no data line, such as "event: ping" followed by a blank line, is dropped,
        // and its type is cleared anyway.
        if (m_hasData) {
            ServerSentEvent event;
            if (!m_type.isEmpty())
                event.type = m_type;
            event.data = m_data;
            events.append(std::move(event));
        }
        m_data.clear();
        m_type.clear();
        m_hasData = false;
        m_line.clear();
        return;
    }
    if (line.startsWith(':')) {
        m_line.clear();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView field = colon < 0 ? line : line.first(colon);
    // A line without a colon is a field name with an empty value, so a bare "data" line adds empty
    // data. Only one space after the colon is removed: "data:  x" gives " x".
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    if (field == "data") {
        // Data lines of one event are joined by LF: "data: a" and "data: b" give "a\nb".
        if (m_hasData)
            m_data.append('\n');
        m_data.append(value);
        m_hasData = true;
    } else if (field == "event") {
        m_type = value.toByteArray();
    }
    m_line.clear();
}

} // namespace velloria
