/*
 * Tests three gateway parts, each test building its own objects so nothing is shared between
 * tests. An SSE splitter reassembles whole events from byte chunks cut anywhere, and caps how much
 * it will hold for one event. StreamEnd::of sorts a single event into Done, Finished or None. A
 * per-client rate limiter returns how many seconds a caller must wait. The limiter tests pass
 * explicit time points counted from a zero epoch, so the refill is fixed and not tied to the real
 * clock.
 */
#include "sse_splitter.h"
#include "stream_end.h"
#include "token_bucket.h"

#include <gtest/gtest.h>

namespace velloria::gateway {
namespace {

// Four events with LF and CRLF ends, a comment line and a two-byte UTF-8 character, so a cut can
// fall inside a CRLF pair, inside a blank-line terminator or between the two bytes of é.
const std::string kStream = ": keep-alive\n\n"
                            "data: {\"choices\":[{\"delta\":{\"content\":\"caf\xc3\xa9\"}}]}\n\n"
                            "event: x\r\ndata: two\r\n\r\n"
                            "data: [DONE]\n\n";
// kStream split after each blank line, and each event keeps its own terminator, so the splitter is
// expected to pass events on byte for byte.
const std::vector<std::string> kEvents{": keep-alive\n\n",
                                       "data: {\"choices\":[{\"delta\":{\"content\":\"caf\xc3\xa9\"}}]}\n\n",
                                       "event: x\r\ndata: two\r\n\r\n", "data: [DONE]\n\n"};

TEST(SseSplitter, GivesTheSameWholeEventsWhereverTheBytesAreCut)
{
    // Every first cut from 0 to the full size, paired with second cuts 7 apart from there, gives
    // three chunks, some of them empty. For example, cut 0 with second 0 feeds two empty chunks
    // and then the whole stream.
    for (std::size_t cut = 0; cut <= kStream.size(); ++cut) {
        for (std::size_t second = cut; second <= kStream.size(); second += 7) {
            SseSplitter splitter;
            std::vector<std::string> events;
            ASSERT_TRUE(splitter.feed(std::string_view(kStream).substr(0, cut), events));
            ASSERT_TRUE(splitter.feed(std::string_view(kStream).substr(cut, second - cut), events));
            ASSERT_TRUE(splitter.feed(std::string_view(kStream).substr(second), events));
            EXPECT_EQ(events, kEvents) << "cut at " << cut << " and " << second;
            // After the final "[DONE]\n\n" nothing is left over, wherever the cuts fell.
            EXPECT_EQ(splitter.pending(), "");
        }
    }
}

TEST(SseSplitter, KeepsAnUnfinishedEventAndRefusesAnEndlessOne)
{
    // The argument caps an event at 16 bytes.
    SseSplitter splitter(16);
    std::vector<std::string> events;
    ASSERT_TRUE(splitter.feed("data: a\n\ndata: b\n", events));
    EXPECT_EQ(events, std::vector<std::string>{"data: a\n\n"});
    // "data: b\n" has one line break and no blank line, so its 8 bytes are held and not yet passed
    // on.
    EXPECT_EQ(splitter.pending(), "data: b\n");
    // Held bytes plus this 29-byte chunk would be 37, over the cap of 16, so feed returns false.
    EXPECT_FALSE(splitter.feed("data: more than sixteen bytes", events));
    // Once refused, even a chunk that would end the event fails and adds nothing; the size check
    // below shows no second event came out.
    EXPECT_FALSE(splitter.feed("\n\n", events));
    EXPECT_EQ(events.size(), 1u);

    SseSplitter whole(16);
    // The cap holds per event even when the event arrives complete: "data: a\n\n" is 9 bytes and
    // passes, but the 31-byte second event fails the whole feed.
    EXPECT_FALSE(whole.feed("data: a\n\ndata: more than sixteen bytes\n\n", events));
}

TEST(StreamEnd, SeesDoneAndAFinishReasonButNothingThatOnlyLooksLikeThem)
{
    using enum StreamEnd::Mark;
    // Each case pairs an event's raw text with the mark it must get. Spaces after the colon,
    // finish_reason split over two data lines, null values, empty choices, markers inside string
    // content, cut-off JSON, comment lines and trailing text all test that only the real structure
    // counts.
    const struct {
        std::string event;
        StreamEnd::Mark mark;
    } cases[] = {
        {"data: [DONE]\n\n", Done},
        {"data:[DONE]\r\n\r\n", Done},
        {R"(data: {"choices":[{"delta":{},"finish_reason":"stop"}]})" "\n\n", Finished},
        {R"(data: {"choices":[{"delta":{},"finish_reason" :  "length"}]})" "\n\n", Finished},
        {"data: {\"choices\":[{\"delta\":{},\ndata: \"finish_reason\":\"stop\"}]}\n\n", Finished},
        {R"(data: {"choices":[{"delta":{"content":"Hi"},"finish_reason":null}]})" "\n\n", None},
        {R"(data: {"choices":[],"usage":{"total_tokens":3}})" "\n\n", None},
        {R"(data: {"choices":[{"delta":{"content":"say [DONE] and \"finish_reason\":\"stop\""},"finish_reason":null}]})"
         "\n\n", None},
        {R"(data: {"choices":[{"finish_reason":"stop")" "\n\n", None},
        {": [DONE]\n\n", None},
        {"data: [DONE] later\n\n", None},
        {"data: {not json\n\n", None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StreamEnd::of(c.event), c.mark) << c.event;
}

TEST(RateLimiter, AdmitsABurstThenSaysHowLongToWait)
{
    // 60 a minute with a burst of 3 is one token a second, and the three tokens start full.
    RateLimiter limiter(60, 3); // one a second
    const Clock::time_point start{};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(limiter.admit("a", start), 0) << i;
    // The fourth call at the same instant finds no token and returns a wait of 1 second.
    EXPECT_EQ(limiter.admit("a", start), 1);
    EXPECT_EQ(limiter.admit("b", start), 0) << "each client has a bucket of its own";
    // After 500 ms half a token is back; the 0.5 s still missing is reported as 1, so waits round
    // up to whole seconds.
    EXPECT_EQ(limiter.admit("a", start + std::chrono::milliseconds(500)), 1);
    // A full second refills one token, which this call takes, so the next call at the same time
    // waits 1 again.
    EXPECT_EQ(limiter.admit("a", start + std::chrono::milliseconds(1000)), 0);
    EXPECT_EQ(limiter.admit("a", start + std::chrono::milliseconds(1000)), 1);

    RateLimiter slow(2, 1); // one every 30 s
    EXPECT_EQ(slow.admit("a", start), 0);
    // Ten seconds give a third of the token that takes 30 s to refill, so 20 s remain.
    EXPECT_EQ(slow.admit("a", start + std::chrono::seconds(10)), 20);
}

TEST(RateLimiter, ZeroTurnsTheLimitOffAndManyClientsStayBounded)
{
    // A zero rate means no limit. admit without a time point uses the current clock.
    RateLimiter off(0, 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(off.admit("a"), 0);

    // The third argument caps the number of client buckets kept, here 10.
    RateLimiter bounded(60, 1, 10);
    const Clock::time_point start{};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bounded.admit("c" + std::to_string(i), start), 0);
    EXPECT_EQ(bounded.admit("c0", start), 1);
    // A refilled bucket is forgotten first, so the eleventh client does not reset the others.
    EXPECT_EQ(bounded.admit("c0", start + std::chrono::seconds(5)), 0);
    // The eleventh client takes the place of one of c1–c9, whose buckets are full again after 5 s,
    // not the place of c0, which has just spent its token.
    EXPECT_EQ(bounded.admit("new", start + std::chrono::seconds(5)), 0);
    // c0 kept its spent bucket, so it must wait 1 s; a fresh bucket would have admitted it.
    EXPECT_EQ(bounded.admit("c0", start + std::chrono::seconds(5)), 1);
}

} // namespace
} // namespace velloria::gateway
