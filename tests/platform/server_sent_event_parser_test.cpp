/*
 * Drives the server-sent event parser with a sample stream holding comments, retry and id fields,
 * a named event, multi-line data and a bare "data" line, under all three line endings. The stream
 * is fed whole, split at every byte, cut into three pieces and fed byte by byte, and every way
 * must give the same events. Further tests cover an event held open until its blank line and a
 * stream refused once an event grows too large.
 */
#include "platform/remote/server_sent_event_parser.h"

#include <gtest/gtest.h>

using velloria::Error;
using velloria::ServerSentEvent;
using velloria::ServerSentEventParser;

namespace {

// Every kind of line the parser meets, with line ends of all three kinds and a character of four
// UTF-8 bytes inside the data.
const QByteArray Sample = "\xEF\xBB\xBF: stream opened\r\n"
                          "retry: 1000\n"
                          "data: {\"choices\":[{\"delta\":{\"content\":\"Hi \xF0\x9F\x8E\x89\"}}]}\n"
                          "\n"
                          ":keep-alive\r\n"
                          "\r\n"
                          "event: note\r"
                          "data: first line\r"
                          "data:second line\r"
                          "id: 7\r"
                          "\r"
                          "data\n"
                          "\n"
                          "data: [DONE]\r\n"
                          "\r\n";

// Events without an event field are named "message", several data lines join with a newline, and a
// bare "data" line gives empty data. Comment, retry and id lines add no event of their own.
const QList<ServerSentEvent> SampleEvents = {
    {"message", "{\"choices\":[{\"delta\":{\"content\":\"Hi \xF0\x9F\x8E\x89\"}}]}"},
    {"note", "first line\nsecond line"},
    {"message", ""},
    {"message", "[DONE]"},
};

// Feeds each piece to one parser in order, failing on any error, and expects nothing half-built
// once all pieces are in.
QList<ServerSentEvent> parseInPieces(const QList<QByteArray> &pieces)
{
    ServerSentEventParser parser;
    QList<ServerSentEvent> events;
    for (const QByteArray &piece : pieces) {
        const std::optional<Error> error = parser.feed(piece, events);
        EXPECT_FALSE(error) << error->message.toStdString();
    }
    EXPECT_FALSE(parser.hasPartialEvent());
    return events;
}

} // namespace

TEST(ServerSentEventParser, ReadsEveryKindOfLine)
{
    EXPECT_EQ(parseInPieces({Sample}), SampleEvents);
}

TEST(ServerSentEventParser, GivesTheSameEventsWhereverTheStreamIsSplit)
{
    // at runs from 0 up to the full size, so an empty first or last piece is included.
    for (qsizetype at = 0; at <= Sample.size(); ++at)
        EXPECT_EQ(parseInPieces({Sample.first(at), Sample.sliced(at)}), SampleEvents) << at;
    // Three-piece splits are sampled on a grid with steps of 7 and 5 rather than tried
    // exhaustively.
    for (qsizetype a = 1; a < Sample.size(); a += 7) {
        for (qsizetype b = a; b < Sample.size(); b += 5)
            EXPECT_EQ(parseInPieces({Sample.first(a), Sample.sliced(a, b - a), Sample.sliced(b)}),
                      SampleEvents)
                << a << ' ' << b;
    }
    QList<QByteArray> bytes;
    for (const char c : Sample)
        bytes.append(QByteArray(1, c));
    EXPECT_EQ(parseInPieces(bytes), SampleEvents);
}

TEST(ServerSentEventParser, KeepsAnEventWithoutItsBlankLineOpen)
{
    ServerSentEventParser parser;
    QList<ServerSentEvent> events;
    // feed returns an error or nothing, so false means the chunk was accepted.
    EXPECT_FALSE(parser.feed("data: {\"choices\"", events));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(parser.hasPartialEvent());
    // The line is now complete, but the event stays open until a blank line ends it.
    EXPECT_FALSE(parser.feed(":[]}\n", events));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(parser.hasPartialEvent());
    EXPECT_FALSE(parser.feed("\n", events));
    EXPECT_EQ(events, (QList<ServerSentEvent>{{"message", "{\"choices\":[]}"}}));
    EXPECT_FALSE(parser.hasPartialEvent());
}

TEST(ServerSentEventParser, RefusesAnEventBeyondItsCap)
{
    ServerSentEventParser parser;
    QList<ServerSentEvent> events;
    const QByteArray line = "data: " + QByteArray(64 * 1024, 'x') + '\n';
    std::optional<Error> error;
    // Each line adds 64 KiB of data to one unfinished event, and at most 32 lines are sent,
    // stopping at the first error.
    for (int i = 0; i < 32 && !error; ++i)
        error = parser.feed(line, events);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.contains(u"longer than")) << error->message.toStdString();
    // After the refusal, even the blank line that would close the event is an error, and no event
    // comes out.
    EXPECT_TRUE(parser.feed("\n", events)) << "a refused stream takes nothing more";
    EXPECT_TRUE(events.isEmpty());
}
