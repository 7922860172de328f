/*
 * Checks the gateway's request limits: body size with and without Content-Length, prompt checks,
 * rate limits per address and per key, the client address behind a proxy, the cap on concurrent
 * provider calls, freeing a call when its client leaves, which source of the listen address wins,
 * and a bad configuration. The provider's request count shows that refused requests never reached
 * it.
 */
#include "gateway_fixture.h"

#include <thread>

namespace velloria::test {
namespace {

using GatewayLimits = GatewayFixture;

TEST_F(GatewayLimits, BodiesOver64KBAre413WithOrWithoutContentLength)
{
    startGateway();
    // 7 + 65,536 bytes, just over 64 KiB.
    const std::string big = "prompt=" + std::string(64 * 1024, 'a');
    const std::string withLength = rawExchange(
        gateway->port(), "POST /text HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(big.size())
                             + "\r\n\r\n" + big);
    EXPECT_EQ(withLength.rfind("HTTP/1.1 413 ", 0), 0u) << withLength.substr(0, 200);
    EXPECT_EQ(errorOf(withLength.substr(withLength.find("\r\n\r\n") + 4)), "the request body is larger than 64 KB");

    std::string chunked = "POST /v1/chat/completions HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 70 chunks of 0x400 = 1024 bytes give 71,680 bytes with no Content-Length, so the limit must
    // hold while the chunks are read.
    for (int i = 0; i < 70; ++i)
        chunked += "400\r\n" + std::string(1024, 'b') + "\r\n";
    chunked += "0\r\n\r\n";
    const std::string withoutLength = rawExchange(gateway->port(), chunked);
    EXPECT_EQ(withoutLength.rfind("HTTP/1.1 413 ", 0), 0u) << withoutLength.substr(0, 200);

    // 4000 characters is the largest allowed prompt, sent as a 4007-byte body.
    const std::string fits = "prompt=" + std::string(4000, 'a');
    const auto answer = client().Post("/text", fits, "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST_F(GatewayLimits, PromptsAreCheckedBeforeAnythingIsSent)
{
    startGateway();
    const struct {
        const char *path;
        std::string body;
        const char *error;
    } cases[] = {
        {"/text", "prompt=", "the prompt is empty"},
        {"/text", "prompt=%20%0A%09", "the prompt is empty"},
        {"/text", "", "the form has no \"prompt\" field"},
        {"/text", "prompt=" + std::string(4001, 'a'), "the prompt is longer than 4000 characters"},
        {"/text", "prompt=%FF", "the prompt is not UTF-8 text"},
        {"/text", "prompt=50%", "malformed percent-encoding in the form"},
        {"/generate", "prompt=", "the prompt is empty"},
        {"/generate", "prompt=" + std::string(4001, 'a'), "the prompt is longer than 4000 characters"},
        {"/generate", "prompt=Sussex%20garden%20party", "the prompt contains a blocked word"},
        {"/generate", "prompt=PORN", "the prompt contains a blocked word"},
    };
    auto c = client();
    for (const auto &k : cases) {
        const auto answer = c.Post(k.path, k.body, "");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << k.path << " " << k.body.substr(0, 40);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(errorOf(answer->body), k.error);
    }
    EXPECT_EQ(provider.requestCount(), 0u);
    // The same prompt that /generate refuses passes on /text.
    const auto allowed = c.Post("/text", "prompt=Sussex%20garden%20party", "");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 200) << "blocked words are for pictures only";
}

TEST_F(GatewayLimits, RateLimitsPerAddressAndPerKeyAnswer429WithRetryAfter)
{
    // Key limit of 1 per minute with burst 1, address limit of 6 per minute with burst 3.
    startGateway([](GatewayProcess &g) {
        g.set("limits", "address_per_minute", "6");
        g.set("limits", "address_burst", "3");
        g.set("limits", "key_per_minute", "1");
        g.set("limits", "key_burst", "1");
    });
    auto c = client();
    const std::string question = R"({"messages":[{"role":"user","content":"Hi"}]})";
    EXPECT_EQ(c.Post("/v1/chat/completions", serviceKey(), question, "application/json")->status, 200);
    const auto perKey = c.Post("/v1/chat/completions", serviceKey(), question, "application/json");
    ASSERT_TRUE(perKey);
    EXPECT_EQ(perKey->status, 429);
    // At one request per minute the wait is 30 s or more.
    EXPECT_GE(std::stoi(perKey->get_header_value("Retry-After")), 30);
    EXPECT_EQ(apiErrorOf(perKey->body).message.rfind("too many requests", 0), 0u);
    EXPECT_EQ(apiErrorOf(perKey->body).type, "rate_limit_error");

    EXPECT_EQ(c.Post("/text", "prompt=hi", "")->status, 200);
    const auto perAddress = c.Post("/text", "prompt=hi", "");
    ASSERT_TRUE(perAddress);
    EXPECT_EQ(perAddress->status, 429);
    // At 6 per minute a new request is allowed every 10 s, so the wait falls between 1 and 10.
    const int wait = std::stoi(perAddress->get_header_value("Retry-After"));
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 10);
    EXPECT_EQ(c.Get("/config")->status, 200) << "the configuration is not limited";
    // Only the two 200 answers reached the provider.
    EXPECT_EQ(provider.requestCount(), 2u);
}

TEST_F(GatewayLimits, BehindATrustedProxyTheRightmostAddressItDidNotAddIsTheClient)
{
    // An address limit of 1 with burst 1 makes every request from an address already seen a 429.
    startGateway([](GatewayProcess &g) {
        g.set("server", "client_address_header", "X-Forwarded-For");
        g.set("limits", "address_per_minute", "1");
        g.set("limits", "address_burst", "1");
    });
    auto c = client();
    const auto post = [&](const httplib::Headers &from) { return c.Post("/text", from, "prompt=hi", "")->status; };
    EXPECT_EQ(post({{"X-Forwarded-For", "203.0.113.1"}}), 200);
    // What the client wrote itself stands to the left of what the proxy (loopback) appended.
    EXPECT_EQ(post({{"X-Forwarded-For", "198.51.100.7, 203.0.113.1"}}), 429);
    // The two header lines are read in order as one list; the rightmost entry is the loopback
    // proxy, so the client is the one left of it, the address already limited.
    EXPECT_EQ(post({{"X-Forwarded-For", "198.51.100.8"}, {"X-Forwarded-For", "203.0.113.1, 127.0.0.1"}}), 429);
    EXPECT_EQ(post({{"X-Forwarded-For", "203.0.113.2"}}), 200);
    EXPECT_EQ(post({{"X-Forwarded-For", "2001:db8:1:2::1"}}), 200);
    EXPECT_EQ(post({{"X-Forwarded-For", "2001:db8:1:2:ffff::9"}}), 429) << "one /64 is one client";
}

TEST_F(GatewayLimits, ProviderCallsPastTheCapAre503)
{
    // One provider call at a time, and a 1 s provider time-out so the first call ends with 504.
    startGateway([](GatewayProcess &g) {
        g.set("limits", "max_upstream_calls", "1");
        g.set("upstream", "timeout_s", "1");
    });
    provider.setStall(std::chrono::seconds(30));
    std::thread first([&] { EXPECT_EQ(client().Post("/text", "prompt=first", "")->status, 504); });
    // Waits until the provider holds the first call, so its slot is taken.
    while (provider.requestCount() == 0)
        std::this_thread::yield();
    for (const char *path : {"/text", "/generate"}) {
        const auto busy = client().Post(path, "prompt=second", "");
        ASSERT_TRUE(busy);
        EXPECT_EQ(busy->status, 503) << path;
        EXPECT_EQ(busy->get_header_value("Retry-After"), "5");
        EXPECT_EQ(errorOf(busy->body), "the service is busy; try again shortly");
    }
    // The chat call reaches the stalled provider and times out instead of getting 503.
    EXPECT_EQ(client().Post("/v1/chat/completions", serviceKey(), R"({"messages":[{"role":"user","content":"Hi"}]})",
                            "application/json")->status,
              504)
        << "chat streams are not among the calls counted";
    first.join();
    provider.setStall(std::chrono::milliseconds(0));
    // With the first call over and no stall, a new call gets the single slot.
    EXPECT_EQ(client().Post("/text", "prompt=third", "")->status, 200) << "the slot is free again";
}

TEST_F(GatewayLimits, AClientThatLeavesFreesItsProviderCall)
{
    startGateway([](GatewayProcess &g) {
        g.set("limits", "max_upstream_calls", "1");
        g.set("limits", "address_per_minute", "0");
    });
    provider.setStall(std::chrono::seconds(30));
    {
        // The connection closes at the end of the block while the provider stalls, still holding
        // the only slot.
        RawConnection leaving(gateway->port());
        leaving.send("POST /text HTTP/1.1\r\nHost: x\r\nContent-Length: 12\r\n\r\nprompt=first");
        while (provider.requestCount() == 0)
            std::this_thread::yield();
    }
    provider.setStall(std::chrono::milliseconds(0));
    // The gateway cancels the call once it sees the client gone, well before its 20 s time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Retried because the slot is free only after the gateway notices the close; until then
    // answers are not 200.
    while (status != 200 && std::chrono::steady_clock::now() < deadline) {
        const auto answer = client().Post("/text", "prompt=second", "");
        status = answer ? answer->status : 0;
    }
    EXPECT_EQ(status, 200);
}

TEST_F(GatewayLimits, TheCommandLineAddressWinsOverTheEnvironmentAndTheFile)
{
    // Neither the file's address nor the environment's (a host that does not exist) is used.
    startGateway([](GatewayProcess &g) {
        // Port 1 from the file and an unresolvable host from the environment; the argument asks
        // for any free port.
        g.set("server", "listen", "127.0.0.1:1");
        g.setEnv("VELLORIA_GATEWAY_SERVER_LISTEN", "no-such-host.invalid:1");
        g.addArgument("--listen");
        g.addArgument("127.0.0.1:0");
    });
    // A port other than 1 rules out the file's address, and a working health check rules out the
    // environment's host.
    EXPECT_NE(gateway->port(), 1);
    EXPECT_EQ(client().Get("/healthz")->status, 200);
}

TEST_F(GatewayLimits, ABadConfigurationStopsItWithAMessage)
{
    // Built by hand because startGateway asserts that start succeeds.
    gateway = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
    // The misspelled key must stop the gateway with exit status 2 and name the key and section.
    gateway->set("server", "lisen", "127.0.0.1:0");
    EXPECT_FALSE(gateway->start());
    EXPECT_NE(gateway->output().find("unknown key \"lisen\" in [server]"), std::string::npos) << gateway->output();
    EXPECT_EQ(gateway->stop(), 2);
}

} // namespace
} // namespace velloria::test
