// The limits and pictures that gateway copies share, against a real redis-server: two links
// stand for two copies.
#include "redis_link.h"
#include "redis_pictures.h"
#include "redis_server.h"
#include "shared_limits.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

namespace velloria::gateway {
namespace {

using test::RedisServer;

// Each test gets its own redis-server, started in SetUp, and one io_context that every link and
// SharedLimits runs on. This lets runUntil drive them all together.
class RedisSharing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(redis.start()) << redis.output(); }

    std::shared_ptr<RedisLink> connect(const std::string &password = {})
    {
        // The link connects in the background on io, so tests run the loop until up() holds before
        // using it.
        auto link = RedisLink::create(io.get_executor(), HostPort{"127.0.0.1", std::uint16_t(redis.port())}, password);
        link->start();
        return link;
    }

    // Runs the loop until `condition` holds or the time-out passes.
    bool runUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            // run_for leaves the context stopped once it runs out of work or time, so restart is
            // needed before each 5 ms slice. condition is checked between slices.
            io.restart();
            io.run_for(std::chrono::milliseconds(5));
        }
        // Checked once more after the loop, so a condition met in the last slice still counts.
        return condition();
    }

    LimitAnswer check(SharedLimits &limits, const LimitAsk &ask)
    {
        std::optional<Result<LimitAnswer>> answer;
        // The answer comes back through the callback while runUntil drives io.
        limits.check(ask, [&](Result<LimitAnswer> a) { answer = std::move(a); });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
        // After the failure is recorded, a placeholder answer is returned so the caller still gets
        // a value.
        return answer && *answer ? **answer : LimitAnswer{-1, true, nullptr};
    }

    RedisServer redis;
    boost::asio::io_context io;
};

TEST_F(RedisSharing, CopiesShareOneBucketPerAddressAndPerKey)
{
    // The address gets a burst of 3, refilled at 60 a minute (one a second). The key gets a burst
    // of 2 at 6 a minute (one every ten seconds).
    GatewayConfig config;
    config.addressPerMinute = 60;
    config.addressBurst = 3;
    config.keyPerMinute = 6;
    config.keyBurst = 2;
    const auto first = connect();
    const auto second = connect();
    ASSERT_TRUE(runUntil([&] { return first->up() && second->up(); })) << redis.output();
    SharedLimits copyA(config, first, io.get_executor());
    SharedLimits copyB(config, second, io.get_executor());

    // Three from either copy empty the address's bucket; a token comes back each second.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(check(i % 2 ? copyB : copyA, {"203.0.113.5", std::nullopt, false}).admitted()) << i;
    // The fourth request, on the other copy, is refused with retryAfter 1, because both copies
    // draw on one bucket in Redis that refills a token each second.
    EXPECT_EQ(check(copyB, {"203.0.113.5", std::nullopt, false}).retryAfter, 1);
    // Another address has its own full bucket.
    EXPECT_TRUE(check(copyA, {"203.0.113.6", std::nullopt, false}).admitted());

    // The key's bucket is shared too, and each key has its own; one a ten seconds comes back.
    const std::string key = "Bearer key-one-0123456789";
    EXPECT_TRUE(check(copyA, {"198.51.100.1", key, false}).admitted());
    EXPECT_TRUE(check(copyB, {"198.51.100.2", key, false}).admitted());
    // Two requests with the key from different addresses used its burst of 2, so the third waits
    // 10 seconds for the next token.
    EXPECT_EQ(check(copyA, {"198.51.100.3", key, false}).retryAfter, 10);
    EXPECT_TRUE(check(copyB, {"198.51.100.4", "Bearer key-two-0123456789", false}).admitted());

    // Buckets are named by the key's digest: Redis never holds a service key.
    const std::string names = redis.command({"KEYS", "*"});
    EXPECT_NE(names.find("velloria:limit:address:203.0.113.5"), std::string::npos) << names;
    EXPECT_EQ(names.find("key-one"), std::string::npos) << names;
    // Every bucket expires once it would be full again.
    const int ttl = std::stoi(redis.command({"PTTL", "velloria:limit:address:203.0.113.5"}));
    EXPECT_GT(ttl, 0);
    // A burst of 3 at one token a second is full again within 3 seconds, so the TTL must be
    // positive and at most 4000 ms.
    EXPECT_LE(ttl, 4000);
}

TEST_F(RedisSharing, ProviderCallsAreCappedAcrossCopiesUntilASlotIsLetGo)
{
    GatewayConfig config;
    // These checks are admitted or marked busy, never rate-refused, so only the cap of 2 provider
    // calls is in play.
    config.addressPerMinute = 0;
    config.maxUpstreamCalls = 2;
    const auto first = connect();
    const auto second = connect();
    ASSERT_TRUE(runUntil([&] { return first->up() && second->up(); })) << redis.output();
    SharedLimits copyA(config, first, io.get_executor());
    SharedLimits copyB(config, second, io.get_executor());

    // The third field asks for a provider-call slot. one and two each hold one, taken through
    // different copies.
    LimitAnswer one = check(copyA, {"a", std::nullopt, true});
    LimitAnswer two = check(copyB, {"b", std::nullopt, true});
    ASSERT_TRUE(one.admitted() && one.slot);
    ASSERT_TRUE(two.admitted() && two.slot);
    // The cap of 2 is full across both copies, so the third ask is marked busy and gets no slot.
    const LimitAnswer three = check(copyA, {"c", std::nullopt, true});
    EXPECT_TRUE(three.busy);
    EXPECT_FALSE(three.slot);

    // Resetting the slot handle gives the slot back in Redis asynchronously. The test waits until
    // the velloria:calls set holds one member before asking again.
    one.slot.reset();
    ASSERT_TRUE(runUntil([&] { return redis.command({"ZCARD", "velloria:calls"}) == "1"; }));
    EXPECT_TRUE(check(copyB, {"d", std::nullopt, true}).admitted());
    // A lease outlives no call by long: a copy that dies holding it gives it back by itself.
    const long long lease = std::stoll(redis.command({"PTTL", "velloria:calls"}));
    EXPECT_GT(lease, 0);
    // The lease is bounded by twice the call time-out plus a minute, in milliseconds.
    EXPECT_LE(lease, (2 * config.timeoutSeconds + 60) * 1000LL);
}

TEST_F(RedisSharing, AStalledRedisCostsOneShortWaitAndTheLinkComesBackByItself)
{
    const auto link = connect();
    ASSERT_TRUE(runUntil([&] { return link->up(); })) << redis.output();
    ASSERT_TRUE(redis.pause());
    std::optional<Result<RedisReply>> stalled;
    link->command({"PING"}, [&](Result<RedisReply> reply) { stalled = std::move(reply); });
    // The wait allows 2 s, but the error text expected below shows the link gives up after 100 ms.
    ASSERT_TRUE(runUntil([&] { return stalled.has_value(); }, 2000));
    ASSERT_FALSE(*stalled);
    EXPECT_NE(stalled->error().find("did not answer in 100 ms"), std::string::npos) << stalled->error();
    // Once one command went unanswered the link is down, and the next fails without a wait.
    EXPECT_FALSE(link->up());
    std::optional<Result<RedisReply>> next;
    link->command({"PING"}, [&](Result<RedisReply> reply) { next = std::move(reply); });
    // poll runs only handlers that are ready and never waits, so an answer here shows the failure
    // is reported at once.
    io.restart();
    io.poll();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->error(), "redis is not connected");

    ASSERT_TRUE(redis.resume());
    // The link reconnects by itself after resume, and again after a stop followed by a fresh
    // start.
    EXPECT_TRUE(runUntil([&] { return link->up(); }));
    redis.stop();
    EXPECT_TRUE(runUntil([&] { return !link->up(); }));
    ASSERT_TRUE(redis.start()) << redis.output();
    EXPECT_TRUE(runUntil([&] { return link->up(); }));
}

TEST_F(RedisSharing, ThePasswordIsSentAndAWrongOneKeepsTheLinkDown)
{
    // Setting requirepass at run time makes later connections authenticate. The right password
    // includes a space.
    ASSERT_EQ(redis.command({"CONFIG", "SET", "requirepass", "pass word"}), "OK");
    const auto right = connect("pass word");
    const auto wrong = connect("guess");
    EXPECT_TRUE(runUntil([&] { return right->up(); })) << redis.output();
    // runUntil returns false on time-out, so the wrong link must stay down for the whole 1.5 s.
    EXPECT_FALSE(runUntil([&] { return wrong->up(); }, 1500));
}

TEST_F(RedisSharing, PicturesAreWrittenAndReadInPiecesAndExpire)
{
    const auto link = connect();
    ASSERT_TRUE(runUntil([&] { return link->up(); })) << redis.output();
    RedisPictures pictures(link, std::chrono::hours(2));
    // Two full pieces and 1000 bytes more make save write three pieces, the last one partial. The
    // fixed seed 7 gives the same bytes every run.
    std::string bytes(2 * RedisPictures::kPieceBytes + 1000, '\0');
    std::mt19937 random(7);
    for (char &c : bytes)
        c = char(random());

    std::optional<Result<std::string>> name;
    pictures.save(bytes, [&](Result<std::string> n) { name = std::move(n); });
    ASSERT_TRUE(runUntil([&] { return name.has_value(); }));
    ASSERT_TRUE(*name) << name->error();
    // save answers with the picture's name, and the data lives in Redis under this prefix plus the
    // name.
    const std::string key = "velloria:picture:" + **name;
    const int ttl = std::stoi(redis.command({"TTL", key}));
    // The lifetime is 2 hours (7200 s). The TTL may have dropped a little by the time it is read.
    EXPECT_GT(ttl, 7000);
    EXPECT_LE(ttl, 7200);
    EXPECT_EQ(redis.command({"KEYS", "*.part"}), "") << "the piece being written was renamed into place";

    std::optional<Result<StoredPicture>> opened;
    pictures.open(**name, [&](Result<StoredPicture> p) { opened = std::move(p); });
    ASSERT_TRUE(runUntil([&] { return opened.has_value(); }));
    ASSERT_TRUE(*opened) << opened->error();
    EXPECT_EQ((*opened)->size, bytes.size());
    // open reports the total size and the first 16 bytes before any of the body is read.
    EXPECT_EQ((*opened)->start, bytes.substr(0, 16));
    std::string read;
    bool failed = false;
    // Reads 64 KB at a time until the whole size has arrived or a piece fails, so a failing body
    // cannot keep the loop running.
    while (read.size() < bytes.size() && !failed) {
        std::optional<Result<std::string>> piece;
        (*opened)->body->next(64 * 1024, [&](Result<std::string> p) { piece = std::move(p); });
        ASSERT_TRUE(runUntil([&] { return piece.has_value(); }));
        failed = !*piece;
        if (!failed)
            read += **piece;
    }
    EXPECT_EQ(read, bytes);

    std::optional<Result<StoredPicture>> missing;
    // A well-formed name that was never saved must fail to open.
    pictures.open("0123456789abcdef0123456789abcdef.png", [&](Result<StoredPicture> p) { missing = std::move(p); });
    ASSERT_TRUE(runUntil([&] { return missing.has_value(); }));
    EXPECT_FALSE(*missing);
}

} // namespace
} // namespace velloria::gateway
