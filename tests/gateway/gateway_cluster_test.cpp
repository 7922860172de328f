/*
 * Runs three copies of the gateway on one Redis server behind HAProxy and checks what they share
 * and how they survive failures: rate-limit buckets counted across copies, pictures kept in Redis
 * and served by every copy, a copy killed mid-stream, and Redis stopped, frozen or behind a
 * password. GatewayCluster starts Redis and the providers in SetUp; each test then calls
 * startCluster with its own settings before sending requests through HAProxy or to one copy
 * directly. Because each copy has its own fake provider, the providers' request counts and bodies
 * tell which copy served a request.
 */
#include "gateway_fixture.h"
#include "haproxy_front.h"
#include "redis_server.h"

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace velloria::test {
namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr const char *kForm = "application/x-www-form-urlencoded";

// A chat body with one user message and no model field; streamed picks a stream or one whole JSON
// answer.
std::string chatBody(const std::string &content, bool streamed)
{
    return json::serialize(json::object{
        {"messages", json::array{json::object{{"role", "user"}, {"content", content}}}}, {"stream", streamed}});
}

// Polls `condition` every 50 ms until it holds or the time-out passes.
bool eventually(const std::function<bool()> &condition, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // The condition is tried before any sleep and once more after the sleep that crosses the
    // deadline, so it may hold up to about 50 ms late and still count.
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

// Lines of a gateway's output that say it has gone over to its own limits.
int ownLimitsLines(const std::string &output)
{
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        std::string lower = line;
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // Lowercased so any capitalisation matches; a line counts only if it holds both words.
        count += lower.find("redis") != std::string::npos && lower.find("own limits") != std::string::npos;
    }
    return count;
}

// Requests that one bucket counts; send(client, n) makes the n-th.
struct Burst {
    std::string bucket;
    int size;
    std::function<httplib::Result(httplib::Client &, int)> send;
};

// Every request carries the same X-Forwarded-For, so all of them count against one address bucket;
// the request number is not used.
Burst addressBurst(const std::string &client, int size)
{
    return {"client address " + client, size, [client](httplib::Client &c, int) {
                return c.Post("/text", {{"X-Forwarded-For", client}}, "prompt=hi", kForm);
            }};
}

// Three copies of the real gateway sharing one Redis server, behind HAProxy run from the shipped
// configuration. Each copy has a provider of its own, so a test can tell which copy served what.
class GatewayCluster : public ::testing::Test {
protected:
    static constexpr std::size_t kCopies = 3;

    // Redis and every provider run before each test; the gateways wait for startCluster so a test
    // can configure them first.
    void SetUp() override
    {
        ASSERT_TRUE(redis.start()) << redis.output();
        for (FakeProvider &provider : providers)
            ASSERT_TRUE(provider.start());
    }

    // Starts the copies, each after `configure` has adjusted its configuration, then HAProxy.
    void startCluster(const std::function<void(GatewayProcess &)> &configure = {})
    {
        std::vector<int> ports;
        for (FakeProvider &provider : providers) {
            auto copy = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
            // Every copy shares the one Redis server, keeps pictures there and takes the client
            // address from X-Forwarded-For, which the burst tests set.
            copy->set("redis", "address", redis.address());
            copy->set("images", "store", "redis");
            copy->set("server", "client_address_header", "X-Forwarded-For");
            // Runs after these defaults, so a test can override them.
            if (configure)
                configure(*copy);
            // A failed ASSERT only leaves this helper, so tests call it inside
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_TRUE(copy->start()) << copy->output();
            ports.push_back(copy->port());
            copies.push_back(std::move(copy));
        }
        // HAProxy starts last, given the copies' ports, so every back end is already listening.
        front = std::make_unique<HaproxyFront>(VELLORIA_HAPROXY_CONFIG, ports);
        ASSERT_TRUE(front->start()) << front->output();
    }

    static httplib::Client clientOf(int port)
    {
        httplib::Client c("127.0.0.1", port);
        // A 30 second read limit; AFrozenRedisHoldsNoRequestBack lowers it to 10 for its direct
        // clients.
        c.set_read_timeout(30, 0);
        return c;
    }
    httplib::Client throughFront() const { return clientOf(front->port()); }
    httplib::Client direct(std::size_t copy) const { return clientOf(copies[copy]->port()); }

    static httplib::Headers serviceKey()
    {
        return {{"Authorization", std::string("Bearer ") + GatewayProcess::kServiceKey}};
    }

    // The copies whose provider was called at least once more than `before` says.
    std::size_t copiesCalledSince(const std::array<std::size_t, kCopies> &before) const
    {
        std::size_t called = 0;
        for (std::size_t i = 0; i < kCopies; ++i)
            called += providers[i].requestCount() > before[i];
        return called;
    }
    std::array<std::size_t, kCopies> providerCounts() const
    {
        std::array<std::size_t, kCopies> counts{};
        for (std::size_t i = 0; i < kCopies; ++i)
            counts[i] = providers[i].requestCount();
        return counts;
    }

    // The burst's requests through HAProxy pass, spread over the copies; the next one is refused,
    // through HAProxy and by every copy.
    void expectBurstIsShared(const Burst &burst) const
    {
        SCOPED_TRACE(burst.bucket);
        const auto before = providerCounts();
        auto c = throughFront();
        for (int n = 0; n < burst.size; ++n) {
            const auto answer = burst.send(c, n);
            ASSERT_TRUE(answer) << "request " << n + 1;
            EXPECT_EQ(answer->status, 200) << "request " << n + 1 << ": " << answer->body;
        }
        // At least two copies' providers must have been called, or the test would not show a
        // bucket shared across copies.
        EXPECT_GE(copiesCalledSince(before), 2u) << "the burst was spread over the copies";
        const auto refused = burst.send(c, burst.size);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 429) << refused->body;
        EXPECT_FALSE(refused->get_header_value("Retry-After").empty());
        for (std::size_t i = 0; i < kCopies; ++i) {
            auto d = direct(i);
            // Numbers from size+1 on keep each direct request distinct for senders that use the
            // number, such as a new address per chat.
            const auto answer = burst.send(d, burst.size + 1 + int(i));
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 429) << "copy " << i + 1 << " counts the same bucket";
        }
    }

    // A picture made through `client`; its path, "/images/NAME.png", or empty.
    static std::string generate(httplib::Client &client)
    {
        const auto made = client.Post("/generate", "prompt=A%20garden%20party", "");
        if (!made || made->status != 200)
            return {};
        std::error_code error;
        // Parsing with an error code does not throw, so a malformed answer gives an empty path
        // like any other failure.
        const json::value answer = json::parse(made->body, error);
        const json::object *object = error ? nullptr : answer.if_object();
        const json::value *paths = object ? object->if_contains("imgpath") : nullptr;
        if (!paths || !paths->is_array() || paths->as_array().empty() || !paths->as_array()[0].is_string())
            return {};
        // regex_match must cover the whole string; the leading .* allows anything before the path,
        // such as a scheme and host, while only /images/NAME.png is kept.
        static const std::regex picture(".*(/images/[0-9a-f]{32}\\.png)");
        std::smatch match;
        const std::string address(paths->as_array()[0].as_string());
        return std::regex_match(address, match, picture) ? match[1].str() : std::string();
    }

    // Each copy's /healthz answers 200 with this status before the time-out.
    bool everyCopyHealthSays(const std::string &status, milliseconds timeout) const
    {
        // Compared with the whole body, byte for byte.
        const std::string expected = R"({"status":")" + status + R"("})";
        // Copies are checked in turn, each with the full time-out, so the total wait can reach
        // three times timeout.
        for (std::size_t i = 0; i < kCopies; ++i) {
            const bool said = eventually([&] {
                auto c = direct(i);
                const auto health = c.Get("/healthz");
                return health && health->status == 200 && health->body == expected;
            }, timeout);
            if (!said)
                return false;
        }
        return true;
    }

    // Members are destroyed in reverse order of declaration, so front goes first and redis last.
    RedisServer redis;
    std::array<FakeProvider, kCopies> providers;
    std::vector<std::unique_ptr<GatewayProcess>> copies;
    std::unique_ptr<HaproxyFront> front;
};

TEST_F(GatewayCluster, ABurstIsCountedOnceWhicheverCopiesServeIt)
{
    constexpr int kKeyBurst = 5;
    ASSERT_NO_FATAL_FAILURE(startCluster([](GatewayProcess &g) {
        g.set("limits", "address_burst", "20");
        g.set("limits", "address_per_minute", "1");
        g.set("limits", "key_burst", std::to_string(kKeyBurst));
        g.set("limits", "key_per_minute", "1");
    }));
    const Burst bursts[] = {
        addressBurst("203.0.113.7", 20),
        // Each chat comes from an address of its own, so only the service key's bucket counts.
        {"one service key on chat", kKeyBurst,
         [](httplib::Client &c, int n) {
             httplib::Headers headers = serviceKey();
             // Request n comes from 198.51.100.(n+1): the five passing chats use .1 to .5, the
             // refused one .6 and the direct ones .7 to .9, each address once and far under the
             // address burst of 20.
             headers.emplace("X-Forwarded-For", "198.51.100." + std::to_string(n + 1));
             return c.Post("/v1/chat/completions", headers, chatBody("Hi", false), "application/json");
         }},
    };
    for (const Burst &burst : bursts)
        expectBurstIsShared(burst);
    const auto other = throughFront().Post("/text", {{"X-Forwarded-For", "203.0.113.8"}}, "prompt=hi", kForm);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200) << "another client has a bucket of its own";
}

TEST_F(GatewayCluster, APictureMadeByOneCopyIsServedByEveryOther)
{
    // Pictures expire from Redis after 2 hours, the bound the TTL check below uses.
    ASSERT_NO_FATAL_FAILURE(startCluster([](GatewayProcess &g) { g.set("server", "images_max_age_hours", "2"); }));
    // Large enough to be kept and served in several pieces.
    providers[0].setImageAnswer(FakeProvider::ImageAnswer::NoisyPng);
    // Made through copy 0 directly, so only providers[0] may be called.
    auto first = direct(0);
    const std::string path = generate(first);
    ASSERT_FALSE(path.empty());
    for (std::size_t i = 0; i < kCopies; ++i) {
        const auto picture = direct(i).Get(path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200) << "copy " << i + 1;
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
        // Compared whole with the bytes the fake provider produced, so a copy that dropped or
        // reordered a stored piece fails.
        EXPECT_TRUE(picture->body == FakeProvider::noisyPngBytes())
            << "copy " << i + 1 << " served " << picture->body.size() << " bytes of "
            << FakeProvider::noisyPngBytes().size();
    }
    // The other copies served the picture without asking their providers.
    EXPECT_EQ(providers[1].requestCount() + providers[2].requestCount(), 0u);
    // Copy 0's images folder is absent or empty, so the picture lives only in Redis.
    EXPECT_FALSE(std::filesystem::exists(copies[0]->imagesFolder())
                 && !std::filesystem::is_empty(copies[0]->imagesFolder()))
        << "the picture went to Redis only";

    // Redis forgets the picture when it is images_max_age_hours old.
    const std::string name = path.substr(path.rfind('/') + 1, 32);
    // KEYS finds every key containing the picture's 32 hex characters, taken from after the last
    // slash; its answer lists one key per line.
    const std::string keys = redis.command({"KEYS", "*" + name + "*"});
    ASSERT_FALSE(keys.empty()) << "no key names the picture";
    std::istringstream lines(keys);
    for (std::string key; std::getline(lines, key);) {
        const long long ttl = std::stoll(redis.command({"TTL", key}));
        // Each key must have an expiry, positive and at most 2 * 3600 seconds.
        EXPECT_GT(ttl, 0) << key;
        EXPECT_LE(ttl, 2 * 3600) << key;
    }
}

TEST_F(GatewayCluster, ACopyKilledUnderLoadIsTakenOutWhileTheOthersFinishTheirStreams)
{
    ASSERT_NO_FATAL_FAILURE(startCluster());
    // Sixteen pieces with a 200 ms drip keep the streams running while a copy is killed.
    std::vector<std::string> pieces;
    for (int i = 0; i < 16; ++i)
        pieces.push_back("piece " + std::to_string(i) + ". ");
    for (FakeProvider &provider : providers) {
        provider.setPieces(pieces);
        provider.setDrip(milliseconds(200));
    }
    constexpr int kStreams = 6;
    std::vector<std::unique_ptr<RawConnection>> streams;
    // Each stream is its own raw connection through HAProxy, written by hand so the test can read
    // it in parts later.
    for (int s = 0; s < kStreams; ++s) {
        const std::string body = chatBody("stream " + std::to_string(s), true);
        streams.push_back(std::make_unique<RawConnection>(front->port()));
        streams.back()->send("POST /v1/chat/completions HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "
                             + std::string(GatewayProcess::kServiceKey)
                             + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                             + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    const auto called = [&] {
        std::size_t total = 0;
        for (const FakeProvider &provider : providers)
            total += provider.requestCount();
        return total;
    };
    // Waits until every stream has reached some provider, so each has been routed to a copy.
    ASSERT_TRUE(eventually([&] { return called() == kStreams; }, std::chrono::seconds(15))) << called();

    // Which copy carries which stream, by what each provider was asked.
    std::array<std::size_t, kStreams> copyOf{};
    std::array<int, kCopies> carried{};
    for (std::size_t i = 0; i < kCopies; ++i) {
        for (const ProviderRequest &request : providers[i].requests()) {
            for (int s = 0; s < kStreams; ++s) {
                // The closing quote keeps "stream 1" from matching a longer number.
                if (request.body.find("stream " + std::to_string(s) + "\"") != std::string::npos) {
                    copyOf[s] = i;
                    ++carried[i];
                }
            }
        }
    }
    // The copy carrying the most streams is killed; max_element picks the first on a tie.
    const std::size_t victim = std::size_t(std::max_element(carried.begin(), carried.end()) - carried.begin());
    // Some stream must be elsewhere, or no surviving stream would be left to check.
    ASSERT_LT(carried[victim], kStreams) << "the streams all went to one copy";
    // Every stream has started before the kill, so the victim's streams are cut mid-way.
    for (int s = 0; s < kStreams; ++s)
        ASSERT_TRUE(streams[s]->readUntil("piece 0", 15000)) << "stream " << s << ":\n" << streams[s]->received();

    ::kill(copies[victim]->pid(), SIGKILL);
    const auto killed = Clock::now();
    const std::string down = "velloria_gateways/" + HaproxyFront::serverName(victim) + " is DOWN";
    // What is left of 3 seconds since the kill, clamped at zero, is how long HAProxy has to mark
    // the copy DOWN.
    const auto left = std::chrono::duration_cast<milliseconds>(killed + std::chrono::seconds(3) - Clock::now());
    EXPECT_TRUE(front->waitForOutput(down, int(std::max<long long>(left.count(), 0)))) << front->output();
    EXPECT_EQ(front->serverStatus(HaproxyFront::serverName(victim)), "DOWN");

    for (int s = 0; s < kStreams; ++s) {
        const bool finished = streams[s]->readUntil("data: [DONE]", 30000);
        // Streams on the killed copy must not end with DONE; the others must get all 16 pieces.
        if (copyOf[s] == victim) {
            EXPECT_FALSE(finished) << "stream " << s << " ended although its copy was killed";
            continue;
        }
        EXPECT_TRUE(finished) << "stream " << s << " on copy " << copyOf[s] + 1 << ":\n"
                              << streams[s]->received();
        EXPECT_EQ(streamedContents(streams[s]->received()), pieces) << "stream " << s;
    }

    // Without the drip, six rounds through HAProxy must all succeed, so none is sent to the dead
    // copy.
    for (FakeProvider &provider : providers)
        provider.setDrip(milliseconds(0));
    for (int n = 0; n < 6; ++n) {
        auto c = throughFront();
        const auto text = c.Post("/text", "prompt=hi", kForm);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->status, 200) << text->body;
        const auto chat =
            c.Post("/v1/chat/completions", serviceKey(), chatBody("after", true), "application/json");
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->status, 200) << chat->body;
        EXPECT_NE(chat->body.find("data: [DONE]"), std::string::npos);
    }
}

TEST_F(GatewayCluster, WithoutRedisChatGoesOnPicturesWaitAndEveryCopyComesBack)
{
    // An address bucket of 8, the burst size checked after Redis returns.
    constexpr int kAddressBurst = 8;
    ASSERT_NO_FATAL_FAILURE(startCluster([](GatewayProcess &g) {
        g.set("limits", "address_burst", std::to_string(kAddressBurst));
        g.set("limits", "address_per_minute", "1");
    }));
    auto c = throughFront();
    // A picture stored while Redis is up, fetched again once it is gone.
    const std::string before = generate(c);
    ASSERT_FALSE(before.empty());

    // Stopping Redis must turn every copy's health to degraded without taking it out of HAProxy.
    redis.stop();
    EXPECT_TRUE(everyCopyHealthSays("degraded", std::chrono::seconds(10)));
    const auto chat = c.Post("/v1/chat/completions", serviceKey(), chatBody("Hi", true), "application/json");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->status, 200) << chat->body;
    // Chat goes on without Redis, with the provider's default answer.
    EXPECT_EQ(streamedContents(chat->body), (std::vector<std::string>{"Hello", ", ", "world", "!"}));
    EXPECT_NE(chat->body.find("data: [DONE]"), std::string::npos);
    for (std::size_t i = 0; i < kCopies; ++i) {
        SCOPED_TRACE("copy " + std::to_string(i + 1));
        auto d = direct(i);
        for (int n = 0; n < 2; ++n) {
            const auto text = d.Post("/text", "prompt=hi", kForm);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->status, 200) << text->body;
        }
        // Making and fetching pictures need Redis, so both must answer 503 with a JSON error.
        const auto generated = d.Post("/generate", "prompt=A%20garden%20party", "");
        const auto picture = d.Get(before);
        for (const auto *answer : {&generated, &picture}) {
            ASSERT_TRUE(*answer);
            EXPECT_EQ((*answer)->status, 503);
            EXPECT_EQ((*answer)->get_header_value("Content-Type"), "application/json");
            EXPECT_NE(errorOf((*answer)->body), "(not a JSON error)") << (*answer)->body;
        }
        // Each copy logs its switch to its own limits exactly once, however many requests it
        // served.
        EXPECT_EQ(ownLimitsLines(copies[i]->output()), 1) << copies[i]->output();
    }

    // Restarting Redis must bring every copy back to ok within 15 seconds.
    ASSERT_TRUE(redis.start()) << redis.output();
    EXPECT_TRUE(everyCopyHealthSays("ok", std::chrono::seconds(15)));
    EXPECT_FALSE(generate(c).empty());
    // The restarted server knows nothing of what the copies told the one before.
    expectBurstIsShared(addressBurst("203.0.113.50", kAddressBurst));
    // HAProxy must not have marked any copy down during the outage.
    EXPECT_EQ(front->output().find(" is DOWN"), std::string::npos)
        << "a copy without Redis stays in rotation:\n" << front->output();
}

TEST_F(GatewayCluster, AFrozenRedisHoldsNoRequestBack)
{
    ASSERT_NO_FATAL_FAILURE(startCluster());
    // While Redis is paused, each copy must still answer /text with 200 in under two seconds.
    ASSERT_TRUE(redis.pause());
    // Far above what Redis may hold a request: only proves that nothing waits for it for good.
    constexpr auto kBound = std::chrono::seconds(2);
    for (std::size_t i = 0; i < kCopies; ++i) {
        auto d = direct(i);
        // 10 seconds, well above the bound, so a slow answer is measured rather than lost to a
        // read time-out.
        d.set_read_timeout(10, 0);
        for (int n = 0; n < 2; ++n) {
            const auto sent = Clock::now();
            const auto text = d.Post("/text", "prompt=hi", kForm);
            const auto took = Clock::now() - sent;
            ASSERT_TRUE(text) << "copy " << i + 1;
            EXPECT_EQ(text->status, 200) << "copy " << i + 1 << ": " << text->body;
            const auto tookMs = std::chrono::duration_cast<milliseconds>(took).count();
            EXPECT_LT(took, kBound) << "copy " << i + 1 << " took " << tookMs << " ms";
        }
    }
    auto c = throughFront();
    const auto chat = c.Post("/v1/chat/completions", serviceKey(), chatBody("Hi", true), "application/json");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->status, 200) << chat->body;
    EXPECT_NE(chat->body.find("data: [DONE]"), std::string::npos);

    // After resume, every copy must report ok again.
    ASSERT_TRUE(redis.resume());
    EXPECT_TRUE(everyCopyHealthSays("ok", std::chrono::seconds(15)));
}

TEST_F(GatewayCluster, TheRedisPasswordComesFromItsFileAndIsNeverShown)
{
    const std::string password = "redis-password-0123456789abcdefghij";
    // Redis is restarted with a password before any copy starts.
    redis.stop();
    redis.setPassword(password);
    ASSERT_TRUE(redis.start()) << redis.output();
    // Writes the secret to a file in the gateway's folder and points password_file at it, so the
    // configuration holds only the path.
    const auto usePassword = [](const std::string &secret) {
        return [secret](GatewayProcess &g) {
            std::ofstream(g.folder() + "/redis_password") << secret << "\n";
            g.set("redis", "password_file", g.folder() + "/redis_password");
        };
    };
    ASSERT_NO_FATAL_FAILURE(startCluster(usePassword(password)));
    EXPECT_TRUE(everyCopyHealthSays("ok", std::chrono::seconds(10)));
    auto c = throughFront();
    EXPECT_FALSE(generate(c).empty());

    const std::string wrongPassword = "wrong-password-0123456789abcdefghij";
    // A fourth gateway outside HAProxy, given the wrong password: it must start, report degraded
    // and still answer with its own limits.
    GatewayProcess refused(VELLORIA_GATEWAY_PATH, providers[0].baseUrl());
    refused.set("redis", "address", redis.address());
    usePassword(wrongPassword)(refused);
    ASSERT_TRUE(refused.start()) << refused.output();
    EXPECT_TRUE(eventually([&] {
        auto c = clientOf(refused.port());
        const auto health = c.Get("/healthz");
        return health && health->status == 200 && health->body == R"({"status":"degraded"})";
    }, std::chrono::seconds(10)));
    const auto text = clientOf(refused.port()).Post("/text", "prompt=hi", kForm);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 200) << "its own limits stand in";

    // Neither password may appear in any gateway's output.
    for (const GatewayProcess *copy : {copies[0].get(), copies[1].get(), copies[2].get(), &refused}) {
        for (const std::string &secret : {password, wrongPassword})
            EXPECT_EQ(copy->output().find(secret), std::string::npos) << copy->output();
    }
}

} // namespace
} // namespace velloria::test
