/*
 * Tests the incremental HTTP request reader and the connection counter. fed cuts the input into
 * pieces and feeds them in order until the reader reports Complete or Refused. Each case runs at
 * several cut sizes, so the outcome cannot depend on where the bytes are split. Over-limit bodies
 * and heads, and endless chunk extensions or trailers, are refused with a status, and the reader
 * never buffers more than kMaxBufferedBytes.
 */
#include "connection_limits.h"
#include "request_reader.h"

#include <gtest/gtest.h>

namespace velloria::gateway {
namespace {

using Progress = RequestReader::Progress;

const std::string kChunkedHead = "POST /text HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";

// Feeds `bytes` cut at every `step` bytes; the last progress and the request's body.
std::pair<Progress, std::string> fed(RequestReader &reader, std::string_view bytes, std::size_t step)
{
    // Starting at NeedMore makes empty input report NeedMore without feeding anything.
    Progress progress = Progress::NeedMore;
    while (!bytes.empty() && progress != Progress::Complete && progress != Progress::Refused) {
        std::string_view piece = bytes.substr(0, step);
        bytes.remove_prefix(piece.size());
        // feed takes the view by reference and removes what it consumed, which fed's loop does not
        // depend on.
        progress = reader.feed(piece);
    }
    return {progress, reader.request().body()};
}

TEST(RequestReader, ReadsRequestsHoweverTheyAreCutAndRefusesWhatHasNoBound)
{
    const struct {
        const char *what;
        std::string bytes;
        Progress progress;
        unsigned status;
        std::string body;
    } cases[] = {
        {"a form", "POST /text HTTP/1.1\r\nContent-Length: 9\r\n\r\nprompt=hi", Progress::Complete, 0, "prompt=hi"},
        {"chunks with extensions and a trailer", kChunkedHead + "3;a=b\r\npro\r\n6\r\nmpt=hi\r\n0\r\nX-T: 1\r\n\r\n",
         Progress::Complete, 0, "prompt=hi"},
        {"a body of 64 KB", "POST / HTTP/1.1\r\nContent-Length: 65536\r\n\r\n" + std::string(65536, 'a'),
         Progress::Complete, 0, std::string(65536, 'a')},
        {"a body over 64 KB", "POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", Progress::Refused, 413, ""},
        {"chunks over 64 KB", kChunkedHead + "10001\r\n" + std::string(65537, 'a'), Progress::Refused, 413, ""},
        {"an endless chunk extension", kChunkedHead + "1;a=" + std::string(200000, 'a'), Progress::Refused, 400, ""},
        {"an endless trailer", kChunkedHead + "0\r\nX-T: " + std::string(200000, 'a'), Progress::Refused, 400, ""},
        {"a head over 16 KB", "GET / HTTP/1.1\r\nX: " + std::string(17000, 'a'), Progress::Refused, 431, ""},
        {"a coding other than chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", Progress::Refused, 400, ""},
        {"no HTTP", "HELLO\r\n\r\n", Progress::Refused, 400, ""},
    };
    for (const auto &c : cases) {
        // Cuts of 1, 7, 4096 bytes and the whole input. Byte-at-a-time feeding is skipped for
        // inputs over 70000 bytes.
        for (const std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(4096), c.bytes.size()}) {
            if (step == 1 && c.bytes.size() > 70000)
                continue;
            RequestReader reader;
            const auto [progress, body] = fed(reader, c.bytes, step);
            EXPECT_EQ(progress, c.progress) << c.what << ", cut every " << step;
            // A refused request carries its status: 413 for a body over 65536 bytes, judged from
            // Content-Length or the chunk size alone, 431 for a head over 16 KB, and 400
            // otherwise. Complete leaves it 0.
            EXPECT_EQ(reader.refusal().status, c.status) << c.what << ", cut every " << step;
            if (progress == Progress::Complete) {
                EXPECT_EQ(body, c.body) << c.what;
            }
            EXPECT_LE(reader.buffered(), RequestReader::kMaxBufferedBytes) << c.what;
        }
    }
}

TEST(RequestReader, KeepsWhatFollowsARequestAndAsksForContinueOnce)
{
    RequestReader reader;
    std::string_view bytes = "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\nGET /c";
    // feed consumes only the first request from the view. next readies the reader, and the same
    // view then yields /b and finally the partial /c.
    ASSERT_EQ(reader.feed(bytes), Progress::Complete);
    EXPECT_EQ(reader.request().target(), "/a");
    reader.next();
    ASSERT_EQ(reader.feed(bytes), Progress::Complete);
    EXPECT_EQ(reader.request().target(), "/b");
    reader.next();
    EXPECT_EQ(reader.feed(bytes), Progress::NeedMore);
    EXPECT_FALSE(reader.idle());
    // Input that ends mid-request is refused, while a reader with nothing pending just reports
    // NeedMore.
    EXPECT_EQ(reader.endOfInput(), Progress::Refused) << "a request left half-sent";

    RequestReader asking;
    std::string_view head = "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n";
    // With Expect: 100-continue, the reader returns HeaderComplete after the head and before any
    // body. expectsContinue clears once the body is complete.
    EXPECT_EQ(asking.feed(head), Progress::HeaderComplete);
    EXPECT_TRUE(asking.expectsContinue());
    std::string_view part = "a";
    EXPECT_EQ(asking.feed(part), Progress::NeedMore);
    std::string_view rest = "b";
    EXPECT_EQ(asking.feed(rest), Progress::Complete);
    EXPECT_FALSE(asking.expectsContinue());

    RequestReader quiet;
    EXPECT_TRUE(quiet.idle());
    EXPECT_EQ(quiet.endOfInput(), Progress::NeedMore) << "a connection closed between requests";
}

TEST(ConnectionLimits, CapsConnectionsInAllAndPerAddress)
{
    // Three connections in all and two per address. Closing one of a's frees a place in the total,
    // so c fits.
    ConnectionLimits limits(3, 2);
    EXPECT_TRUE(limits.open("a"));
    EXPECT_TRUE(limits.open("a"));
    EXPECT_FALSE(limits.open("a"));
    EXPECT_TRUE(limits.open("b"));
    EXPECT_FALSE(limits.open("c"));
    limits.close("a");
    EXPECT_TRUE(limits.open("c"));
    EXPECT_EQ(limits.total(), 3u);

    // The cap is what remains after kReservedDescriptors, halved. A limit of 10 still yields 1.
    EXPECT_EQ(ConnectionLimits::descriptorCap(1024), (1024 - ConnectionLimits::kReservedDescriptors) / 2);
    EXPECT_EQ(ConnectionLimits::descriptorCap(10), 1u);
}

} // namespace
} // namespace velloria::gateway
