#include "gateway_fixture.h"

#include <csignal>
#include <thread>

namespace velloria::test {
namespace {

namespace json = boost::json;

using GatewayChat = GatewayFixture;

const std::string kStreamedQuestion =
    R"({"model":"app-model","messages":[{"role":"system","content":"Be kind"},)"
    R"({"role":"user","content":"Hi"}],"temperature":0.5,"stream":true})";

// Posts a chat request and collects the streamed answer; `onData` sees every read as it comes.
struct StreamResult {
    // The exchange ended as HTTP says it should; else `error` says how not.
    bool complete = false;
    httplib::Error error = httplib::Error::Success;
    int status = 0;
    std::string contentType;
    std::string body;
};
StreamResult postStreamed(httplib::Client &client, const httplib::Headers &headers, const std::string &body,
                          const std::function<void(const std::string &soFar)> &onData = {})
{
    StreamResult out;
    httplib::Request request;
    request.method = "POST";
    request.path = "/v1/chat/completions";
    request.headers = headers;
    request.headers.emplace("Content-Type", "application/json");
    request.body = body;
    request.response_handler = [&](const httplib::Response &response) {
        out.status = response.status;
        out.contentType = response.get_header_value("Content-Type");
        return true;
    };
    request.content_receiver = [&](const char *data, std::size_t length, std::uint64_t, std::uint64_t) {
        out.body.append(data, length);
        if (onData)
            onData(out.body);
        return true;
    };
    const httplib::Result result = client.send(request);
    out.complete = bool(result);
    out.error = result.error();
    return out;
}

TEST_F(GatewayChat, RefusesAMissingOrWrongServiceKey)
{
    startGateway();
    auto c = client();
    for (const httplib::Headers &headers :
         {httplib::Headers{}, httplib::Headers{{"Authorization", "Bearer not-the-key"}},
          httplib::Headers{{"Authorization", GatewayProcess::kServiceKey}},
          httplib::Headers{{"Authorization", std::string("Bearer ") + GatewayProcess::kServiceKey + "x"}}}) {
        const auto answer = c.Post("/v1/chat/completions", headers, kStreamedQuestion, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
        EXPECT_EQ(errorOf(answer->body), "a valid service key is needed");
        EXPECT_EQ(answer->get_header_value("WWW-Authenticate"), "Bearer");
    }
    EXPECT_EQ(provider.requestCount(), 0u);
}

TEST_F(GatewayChat, PassesTheStreamOnPieceByPiece)
{
    provider.setPieces({"Once", " upon", " a", " time \xf0\x9f\x8e\x89"});
    provider.setKeepAliveComments(true);
    // The provider sends each piece only after the client has seen the one before: a gateway
    // that held pieces back would never finish.
    provider.setStepped(true);
    provider.releasePieces(1);
    startGateway([](GatewayProcess &g) { g.set("upstream", "timeout_s", "5"); });
    auto c = client();
    std::size_t seen = 0;
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion, [&](const std::string &soFar) {
        const std::size_t now = streamedContents(soFar).size();
        if (now > seen) {
            EXPECT_EQ(now, seen + 1) << "one piece at a time";
            seen = now;
            provider.releasePieces(1);
        }
    });
    ASSERT_TRUE(answer.complete) << httplib::to_string(answer.error);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "text/event-stream");
    EXPECT_EQ(streamedContents(answer.body),
              (std::vector<std::string>{"Once", " upon", " a", " time \xf0\x9f\x8e\x89"}));
    EXPECT_NE(answer.body.find(": keep-alive\n\n"), std::string::npos);
    EXPECT_NE(answer.body.find("\"finish_reason\":\"stop\""), std::string::npos);
    EXPECT_EQ(answer.body.substr(answer.body.size() - 14), "data: [DONE]\n\n");

    const json::object sent = json::parse(provider.requests().at(0).body).as_object();
    EXPECT_EQ(sent.at("model").as_string(), "gateway-chat-model");
    EXPECT_EQ(sent.at("max_tokens").as_int64(), 1500);
    EXPECT_EQ(sent.at("messages").as_array().size(), 2u);
    EXPECT_EQ(sent.at("temperature").as_double(), 0.5);
    EXPECT_EQ(provider.requests().at(0).authorization, std::string("Bearer ") + GatewayProcess::kProviderKey);
}

TEST_F(GatewayChat, AStreamThatFallsSilentAfterItsFirstPiecesIsCut)
{
    // Pieces move the provider's deadline later again and again before it falls silent: the
    // silence must still end the stream once it lasts the configured time.
    provider.setPieces(std::vector<std::string>(10, "word "));
    provider.setStepped(true);
    provider.releasePieces(3);
    startGateway([](GatewayProcess &g) { g.set("upstream", "timeout_s", "1"); });
    auto c = client();
    const auto started = std::chrono::steady_clock::now();
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion, [](const std::string &) {});
    EXPECT_FALSE(answer.complete);
    EXPECT_EQ(streamedContents(answer.body).size(), 3u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    provider.releasePieces(10);
}

TEST_F(GatewayChat, SigtermLetsARunningStreamFinishAndTakesNoNewRequests)
{
    provider.setStepped(true);
    provider.releasePieces(1);
    startGateway();
    auto c = client();
    bool signalled = false;
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion, [&](const std::string &soFar) {
        if (!signalled && !streamedContents(soFar).empty()) {
            signalled = true;
            kill(gateway->pid(), SIGTERM);
            // Once it has stopped accepting, release the rest of the answer.
            for (int attempt = 0; attempt < 500 && client().Get("/healthz"); ++attempt)
                std::this_thread::yield();
            provider.releasePieces(10);
        }
    });
    EXPECT_TRUE(signalled);
    ASSERT_TRUE(answer.complete) << httplib::to_string(answer.error);
    EXPECT_EQ(streamedContents(answer.body), (std::vector<std::string>{"Hello", ", ", "world", "!"}));
    EXPECT_FALSE(client().Get("/healthz"));
    EXPECT_EQ(gateway->stop(), 0);
}

TEST_F(GatewayChat, AClientThatGoesAwayEndsTheProviderStream)
{
    constexpr std::size_t kPieces = 200;
    provider.setPieces(std::vector<std::string>(kPieces, "word "));
    provider.setStepped(true);
    provider.releasePieces(1);
    startGateway();
    auto c = client();
    httplib::Request request;
    request.method = "POST";
    request.path = "/v1/chat/completions";
    request.headers = serviceKey();
    request.body = kStreamedQuestion;
    std::string received;
    // Refusing data makes the client drop the connection: it leaves after the first piece.
    request.content_receiver = [&](const char *data, std::size_t length, std::uint64_t, std::uint64_t) {
        received.append(data, length);
        return streamedContents(received).empty();
    };
    EXPECT_FALSE(c.send(request));

    // The rest is let out a piece at a time until the provider finds nobody reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto over = [&] {
        return provider.abandonedStreams() > 0 || provider.piecesSent() >= kPieces
               || std::chrono::steady_clock::now() > deadline;
    };
    while (!over()) {
        const std::size_t sent = provider.piecesSent();
        provider.releasePieces(1);
        while (provider.piecesSent() == sent && !over())
            std::this_thread::yield();
    }
    EXPECT_EQ(provider.abandonedStreams(), 1u);
    EXPECT_LT(provider.piecesSent(), kPieces) << "the gateway went on reading for nobody";
    EXPECT_EQ(client().Get("/healthz")->status, 200);
}

TEST_F(GatewayChat, CapsMaxTokensAndAnswersWholeWhenNotStreamed)
{
    startGateway([](GatewayProcess &g) { g.set("config", "max_tokens", "800"); });
    auto c = client();
    for (const int asked : {5000, 300}) {
        const auto answer = c.Post("/v1/chat/completions", serviceKey(),
                                   R"({"model":"x","messages":[{"role":"user","content":"Hi"}],"max_tokens":)"
                                       + std::to_string(asked) + "}",
                                   "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(json::parse(answer->body).at("choices").at(0).at("message").at("content").as_string(),
                  "Hello, world!");
    }
    EXPECT_EQ(json::parse(provider.requests().at(0).body).at("max_tokens").as_int64(), 800);
    EXPECT_EQ(json::parse(provider.requests().at(1).body).at("max_tokens").as_int64(), 300);

    const auto malformed = c.Post("/v1/chat/completions", serviceKey(), "{\"messages\": 5}", "application/json");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 400);
    EXPECT_EQ(provider.requestCount(), 2u);
}

TEST_F(GatewayChat, ACutStreamIsCutForTheClientAndBadEventsPassAsTheyAre)
{
    startGateway();
    auto c = client();
    provider.setCutAfter(2);
    const StreamResult cut = postStreamed(c, serviceKey(), kStreamedQuestion);
    EXPECT_FALSE(cut.complete) << "the client must see that the stream did not end";
    EXPECT_EQ(streamedContents(cut.body), (std::vector<std::string>{"Hello", ", "}));
    EXPECT_EQ(cut.body.find("[DONE]"), std::string::npos);

    provider.setCutAfter(-1);
    provider.setBadEventAfter(1);
    const StreamResult bad = postStreamed(c, serviceKey(), kStreamedQuestion);
    ASSERT_TRUE(bad.complete);
    EXPECT_NE(bad.body.find("data: {not json\n\n"), std::string::npos);
    EXPECT_EQ(streamedContents(bad.body), (std::vector<std::string>{"Hello", ", ", "world", "!"}));
}

TEST_F(GatewayChat, ProviderFailuresBecome502And504)
{
    startGateway([](GatewayProcess &g) { g.set("upstream", "timeout_s", "1"); });
    auto c = client();
    const struct {
        int providerStatus;
        const char *message;
        int status;
        const char *error;
    } cases[] = {
        {500, "model overloaded", 502, "the provider answered HTTP 500: model overloaded"},
        {429, "slow down", 502, "the provider answered HTTP 429: slow down"},
        {401, "Incorrect API key provided: sk-abc***xyz", 502, "the provider refused the gateway's credentials"},
    };
    for (const auto &k : cases) {
        provider.setError(k.providerStatus, k.message);
        for (const bool streamed : {true, false}) {
            const auto answer = streamed ? c.Post("/v1/chat/completions", serviceKey(), kStreamedQuestion,
                                                  "application/json")
                                         : c.Post("/text", "prompt=hello", "");
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, k.status) << k.message;
            EXPECT_EQ(errorOf(answer->body), k.error);
        }
    }
    provider.setError(0, {});
    provider.setStall(std::chrono::seconds(30));
    for (const bool streamed : {true, false}) {
        const auto answer = streamed ? c.Post("/v1/chat/completions", serviceKey(), kStreamedQuestion,
                                              "application/json")
                                     : c.Post("/text", "prompt=hello", "");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 504) << streamed;
        EXPECT_EQ(errorOf(answer->body), "the provider did not answer in time");
    }
}

TEST_F(GatewayChat, AnUnreachableProviderIs502)
{
    startGateway([](GatewayProcess &g) {
        g.set("upstream", "base_url", "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/v1");
    });
    auto c = client();
    const auto answer = c.Post("/v1/chat/completions", serviceKey(), kStreamedQuestion, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 502);
    EXPECT_EQ(errorOf(answer->body).rfind("the provider failed: ", 0), 0u) << answer->body;
}

} // namespace
} // namespace velloria::test
