/*
 * Runs the gateway process against a fake AI provider and checks its chat endpoint end to end: the
 * service key, a stream passed on piece by piece, time-outs on a silent stream, SIGTERM, a client
 * leaving, max_tokens, broken or oversized streams and provider errors. postStreamed sends one
 * request with httplib and records status, content type and body as they arrive, so a test can
 * steer the provider from inside the read. A stepped provider sends only the pieces a test has
 * released, which lets the test decide what the gateway can have seen at each moment.
 */
#include "gateway_fixture.h"

#include <csignal>
#include <thread>

namespace velloria::test {
namespace {

namespace json = boost::json;

using GatewayChat = GatewayFixture;

// Asks for a stream with two messages and temperature 0.5; the provider-side checks below expect
// the gateway to replace the model and add max_tokens but keep the rest.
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
// Builds the request by hand so the handlers below see the status first and then every read of the
// body.
StreamResult postStreamed(httplib::Client &client, const httplib::Headers &headers, const std::string &body,
                          const std::function<void(const std::string &soFar)> &onData = {})
{
    StreamResult out;
    httplib::Request request;
    request.method = "POST";
    request.path = "/v1/chat/completions";
    request.headers = headers;
    // Added after the caller's headers are copied, so every call sends JSON whatever headers the
    // test passed.
    request.headers.emplace("Content-Type", "application/json");
    request.body = body;
    // Runs once, before any body arrives; returning true lets the body be read.
    request.response_handler = [&](const httplib::Response &response) {
        out.status = response.status;
        out.contentType = response.get_header_value("Content-Type");
        return true;
    };
    // Appends each read and hands the whole body so far to onData, so a callback can count
    // complete events instead of handling split reads; returning true keeps reading.
    request.content_receiver = [&](const char *data, std::size_t length, std::uint64_t, std::uint64_t) {
        out.body.append(data, length);
        if (onData)
            onData(out.body);
        return true;
    };
    const httplib::Result result = client.send(request);
    // False when the transfer failed before the response ended; the tests that cut a stream expect
    // false here.
    out.complete = bool(result);
    out.error = result.error();
    return out;
}

// The stream's last event when the provider's stream failed.
std::string errorEvent(const std::string &message)
{
    // The form the tests expect a failed stream to end with: one SSE data line holding an
    // upstream_error object, then the blank line that closes the event.
    return "data: {\"error\":{\"message\":\"" + message + "\",\"type\":\"upstream_error\"}}\n\n";
}

bool endsWith(const std::string &text, const std::string &end)
{
    // The size check comes first so the offset given to compare cannot wrap below zero.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(GatewayChat, RefusesAMissingOrWrongServiceKey)
{
    startGateway();
    auto c = client();
    // Four ways to be refused: no header, a wrong bearer key, the right key without the Bearer
    // scheme and the right key with one character too many.
    for (const httplib::Headers &headers :
         {httplib::Headers{}, httplib::Headers{{"Authorization", "Bearer not-the-key"}},
          httplib::Headers{{"Authorization", GatewayProcess::kServiceKey}},
          httplib::Headers{{"Authorization", std::string("Bearer ") + GatewayProcess::kServiceKey + "x"}}}) {
        const auto answer = c.Post("/v1/chat/completions", headers, kStreamedQuestion, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
        const ApiError error = apiErrorOf(answer->body);
        EXPECT_EQ(error.message, "a valid service key is needed");
        EXPECT_EQ(error.type, "invalid_request_error");
        EXPECT_EQ(error.code, "invalid_api_key");
        EXPECT_EQ(answer->get_header_value("WWW-Authenticate"), "Bearer");
    }
    // A refused request never reaches the provider.
    EXPECT_EQ(provider.requestCount(), 0u);
}

TEST_F(GatewayChat, PassesTheStreamOnPieceByPiece)
{
    // The last piece ends in non-ASCII bytes, which must reach the client unchanged.
    provider.setPieces({"Once", " upon", " a", " time \xf0\x9f\x8e\x89"});
    // The provider's keep-alive comments must be passed on too, as checked after the stream.
    provider.setKeepAliveComments(true);
    // The provider sends each piece only after the client has seen the one before: a gateway
    // that held pieces back would never finish.
    provider.setStepped(true);
    // The first piece is let out before any request; each later one is released only from the read
    // callback below.
    provider.releasePieces(1);
    startGateway([](GatewayProcess &g) { g.set("upstream", "timeout_s", "5"); });
    auto c = client();
    std::size_t seen = 0;
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion, [&](const std::string &soFar) {
        // Counts the complete content events in the body so far; a jump of more than one means the
        // gateway sent pieces together.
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
    // 14 characters are exactly the closing DONE event with its blank line, so nothing may follow
    // it.
    EXPECT_EQ(answer.body.substr(answer.body.size() - 14), "data: [DONE]\n\n");

    // What the gateway sent upstream: its own model name instead of app-model, a max_tokens of
    // 1500 the question did not carry, and the two messages and temperature as given.
    const json::object sent = json::parse(provider.requests().at(0).body).as_object();
    EXPECT_EQ(sent.at("model").as_string(), "gateway-chat-model");
    EXPECT_EQ(sent.at("max_tokens").as_int64(), 1500);
    EXPECT_EQ(sent.at("messages").as_array().size(), 2u);
    EXPECT_EQ(sent.at("temperature").as_double(), 0.5);
    // The provider key, not the client's service key, goes upstream.
    EXPECT_EQ(provider.requests().at(0).authorization, std::string("Bearer ") + GatewayProcess::kProviderKey);
}

TEST_F(GatewayChat, AStreamThatFallsSilentAfterItsFirstPiecesIsCut)
{
    // Pieces move the provider's deadline later again and again before it falls silent: the
    // silence must still end the stream once it lasts the configured time.
    provider.setPieces(std::vector<std::string>(10, "word "));
    provider.setStepped(true);
    // Three of the ten pieces are let out; the rest are held so the provider goes silent.
    provider.releasePieces(3);
    startGateway([](GatewayProcess &g) { g.set("upstream", "timeout_s", "1"); });
    auto c = client();
    const auto started = std::chrono::steady_clock::now();
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion, [](const std::string &) {});
    // The stream is cut with an error event rather than finished, so the transfer is incomplete
    // for the client.
    EXPECT_FALSE(answer.complete);
    EXPECT_EQ(streamedContents(answer.body).size(), 3u);
    EXPECT_TRUE(endsWith(answer.body, errorEvent("the AI provider did not answer in time"))) << answer.body;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Releases the held pieces so the provider is not left waiting on them.
    provider.releasePieces(10);
    EXPECT_TRUE(gateway->waitForOutput("\"provider stream silent too long\""));
}

TEST_F(GatewayChat, SigtermLetsARunningStreamFinishAndTakesNoNewRequests)
{
    // Only the first piece is released, so the stream is still running when SIGTERM arrives.
    provider.setStepped(true);
    provider.releasePieces(1);
    startGateway();
    auto c = client();
    bool signalled = false;
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion, [&](const std::string &soFar) {
        if (!signalled && !streamedContents(soFar).empty()) {
            signalled = true;
            // Sent from inside the read, once the first content event has arrived, so the stream
            // is surely in progress.
            kill(gateway->pid(), SIGTERM);
            // Once it has stopped accepting, release the rest of the answer.
            for (int attempt = 0; attempt < 500 && client().Get("/healthz"); ++attempt)
                std::this_thread::yield();
            provider.releasePieces(10);
        }
    });
    EXPECT_TRUE(signalled);
    ASSERT_TRUE(answer.complete) << httplib::to_string(answer.error);
    // The fake provider's default pieces, as this test sets none: the whole answer must arrive
    // after the signal.
    EXPECT_EQ(streamedContents(answer.body), (std::vector<std::string>{"Hello", ", ", "world", "!"}));
    // /healthz is refused after the signal, so no new request is accepted.
    EXPECT_FALSE(client().Get("/healthz"));
    // The process must exit with status 0 once its stream is done.
    EXPECT_EQ(gateway->stop(), 0);
}

TEST_F(GatewayChat, AClientThatGoesAwayEndsTheProviderStream)
{
    // With 200 pieces, a gateway that kept reading for nobody would let the provider send them all
    // and fail the check below.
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
        // Returns false, and so aborts the read, as soon as the body holds one complete content
        // event.
        return streamedContents(received).empty();
    };
    // send fails because the receiver aborted the read.
    EXPECT_FALSE(c.send(request));

    // The rest is let out a piece at a time until the provider finds nobody reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto over = [&] {
        return provider.abandonedStreams() > 0 || provider.piecesSent() >= kPieces
               || std::chrono::steady_clock::now() > deadline;
    };
    // Each round releases one piece and yields until the provider has sent it or the loop is over,
    // so pieces are let out no faster than they go.
    while (!over()) {
        const std::size_t sent = provider.piecesSent();
        provider.releasePieces(1);
        while (provider.piecesSent() == sent && !over())
            std::this_thread::yield();
    }
    EXPECT_EQ(provider.abandonedStreams(), 1u);
    EXPECT_LT(provider.piecesSent(), kPieces) << "the gateway went on reading for nobody";
    // The gateway still serves requests after the abandoned stream.
    EXPECT_EQ(client().Get("/healthz")->status, 200);
}

TEST_F(GatewayChat, CapsMaxTokensAndAnswersWholeWhenNotStreamed)
{
    // Caps max_tokens at 800 for this test.
    startGateway([](GatewayProcess &g) { g.set("config", "max_tokens", "800"); });
    auto c = client();
    // 5000 is over the cap and must reach the provider as 800; 300 is under it and must pass
    // unchanged, as the provider's two requests show.
    for (const int asked : {5000, 300}) {
        // No stream field, so the answer comes back as one JSON object.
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

    // A messages field that is not an array is refused with 400 before the provider is called, so
    // its count stays at two.
    const auto malformed = c.Post("/v1/chat/completions", serviceKey(), "{\"messages\": 5}", "application/json");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 400);
    EXPECT_EQ(provider.requestCount(), 2u);
}

TEST_F(GatewayChat, ACutStreamIsCutForTheClientAndBadEventsPassAsTheyAre)
{
    startGateway();
    auto c = client();
    // Each stream breaks off after two pieces, first with normal framing and then unframed.
    provider.setCutAfter(2);
    // Unframed, the provider's cut is a clean end of its body: only the missing end tells.
    for (const bool unframed : {false, true}) {
        provider.setUnframed(unframed);
        const StreamResult cut = postStreamed(c, serviceKey(), kStreamedQuestion);
        EXPECT_FALSE(cut.complete) << "the client must see that the stream did not end";
        EXPECT_EQ(streamedContents(cut.body), (std::vector<std::string>{"Hello", ", "})) << unframed;
        EXPECT_EQ(cut.body.find("[DONE]"), std::string::npos);
        EXPECT_TRUE(endsWith(cut.body, errorEvent("the AI provider's answer broke off"))) << cut.body;
    }
    // Both ways of breaking off are logged, each with its own reason.
    EXPECT_TRUE(gateway->waitForOutput("\"provider stream closed before its end\""));
    EXPECT_TRUE(gateway->waitForOutput("\"provider stream cut: "));

    // setCutAfter(-1) lets the whole answer through while the provider stays unframed.
    provider.setCutAfter(-1);
    const StreamResult whole = postStreamed(c, serviceKey(), kStreamedQuestion);
    ASSERT_TRUE(whole.complete) << "an unframed stream that reached its end ends well";
    EXPECT_TRUE(endsWith(whole.body, "data: [DONE]\n\n"));

    provider.setUnframed(false);
    // One event after the first piece is not JSON; the gateway must pass it on as it is and keep
    // the stream going.
    provider.setBadEventAfter(1);
    const StreamResult bad = postStreamed(c, serviceKey(), kStreamedQuestion);
    ASSERT_TRUE(bad.complete);
    EXPECT_NE(bad.body.find("data: {not json\n\n"), std::string::npos);
    EXPECT_EQ(streamedContents(bad.body), (std::vector<std::string>{"Hello", ", ", "world", "!"}));
}

TEST_F(GatewayChat, AnEventOverTheLimitEndsTheStreamWithAnError)
{
    // The middle piece is 1100 KiB, over the gateway's limit for one event, so only "Hello" and
    // the error event may reach the client and "never" must not.
    provider.setPieces({"Hello", std::string(1100 * 1024, 'x'), "never"});
    startGateway();
    auto c = client();
    const StreamResult answer = postStreamed(c, serviceKey(), kStreamedQuestion);
    EXPECT_FALSE(answer.complete);
    EXPECT_LT(answer.body.size(), 1000u) << "the long event is not passed on";
    EXPECT_EQ(streamedContents(answer.body), std::vector<std::string>{"Hello"});
    EXPECT_TRUE(endsWith(answer.body, errorEvent("the AI provider sent an unusable answer"))) << answer.body;
}

TEST_F(GatewayChat, ProviderFailuresAreToldInPlainWordsAndLogged)
{
    // A 1 second provider time-out keeps the stall case below short.
    startGateway([](GatewayProcess &g) { g.set("upstream", "timeout_s", "1"); });
    auto c = client();
    // Each case: what the provider answers, what the chat endpoint and /text must answer and the
    // reason that must appear in the log.
    const struct {
        int providerStatus;
        const char *message;
        int chatStatus;
        const char *chatError; // null: the provider's message
        const char *textError;
        const char *reason;
    } cases[] = {
        {500, "model overloaded at 10.9.8.7", 502, "the AI provider failed", "the AI provider failed",
         "\"provider HTTP 500: model overloaded at 10.9.8.7\""},
        {429, "slow down", 502, "the AI provider is busy; try again later", "the AI provider is busy; try again later",
         "\"provider HTTP 429: slow down\""},
        {401, "Incorrect API key provided: sk-abc***xyz", 502, "the AI provider refused the gateway's credentials",
         "the AI provider refused the gateway's credentials", "\"provider HTTP 401\""},
        {400, "messages[0].content is too long", 400, nullptr, "the AI provider failed", "\"provider HTTP 400"},
    };
    for (const auto &k : cases) {
        provider.setError(k.providerStatus, k.message);
        const auto chat = c.Post("/v1/chat/completions", serviceKey(), kStreamedQuestion, "application/json");
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->status, k.chatStatus) << k.message;
        const ApiError error = apiErrorOf(chat->body);
        // Only the 400 case passes the provider's own message to the chat client, as a client
        // error; the others get a fixed message with 502 and upstream_error.
        EXPECT_EQ(error.message, k.chatError ? k.chatError : k.message);
        EXPECT_EQ(error.type, k.chatStatus == 502 ? "upstream_error" : "invalid_request_error");
        // /text answers 502 with a fixed message for every one of these provider statuses.
        const auto text = c.Post("/text", "prompt=hello", "");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->status, 502) << k.message;
        EXPECT_EQ(errorOf(text->body), k.textError);
        // Reasons are quoted log strings; the 400 one is matched without its closing quote since
        // the provider's message follows it.
        EXPECT_TRUE(gateway->waitForOutput(k.reason)) << gateway->output();
    }
    // The 401 reason is logged without the provider's message, which here holds part of a key.
    EXPECT_EQ(gateway->output().find("sk-abc"), std::string::npos) << "the provider's words on its key stay out";

    // setError(0, {}) turns errors off so the stall alone is tested; a 30 second stall outlasts
    // the 1 second time-out, which must give 504 on both endpoints.
    provider.setError(0, {});
    provider.setStall(std::chrono::seconds(30));
    const auto chat = c.Post("/v1/chat/completions", serviceKey(), kStreamedQuestion, "application/json");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->status, 504);
    EXPECT_EQ(apiErrorOf(chat->body).message, "the AI provider did not answer in time");
    const auto text = c.Post("/text", "prompt=hello", "");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 504);
    EXPECT_EQ(errorOf(text->body), "the AI provider did not answer in time");
    EXPECT_TRUE(gateway->waitForOutput("\"provider timed out\""));
}

TEST_F(GatewayChat, AnUnreachableProviderIs502WithoutItsAddress)
{
    // A loopback port the test expects nothing to answer on, used as the provider's address.
    const std::string port = std::to_string(unusedLoopbackPort());
    startGateway([&](GatewayProcess &g) { g.set("upstream", "base_url", "http://127.0.0.1:" + port + "/v1"); });
    auto c = client();
    const auto answer = c.Post("/v1/chat/completions", serviceKey(), kStreamedQuestion, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 502);
    EXPECT_EQ(apiErrorOf(answer->body).message, "the AI provider could not be reached");
    // The port must not leak into the client's error body, though the log gives a reason.
    EXPECT_EQ(answer->body.find(port), std::string::npos) << answer->body;
    EXPECT_TRUE(gateway->waitForOutput("\"provider unreachable: "));
}

} // namespace
} // namespace velloria::test
