/*
 * Runs ChatCompletionClient against a loopback HTTP server that answers POST /v1/chat/completions
 * with a server-sent event stream, written in pieces the test chooses. ask starts streamReply with
 * two handlers, one called for each text piece and one called at the end. If streamReply returns
 * an error itself, ask treats that as an end that came at once; otherwise it waits up to ten
 * seconds for the end handler. The fixture records the body and headers the server saw under a
 * mutex, because the server's handler runs on its own thread. The tests cover event parsing,
 * characters split across writes, HTTP errors and errors sent inside the stream, stalls, address
 * and key checks, redirects, and destroying the client while it streams.
 */
#include "platform/remote/chat_completion_client.h"

#include "platform/json/json_parser.h"
#include "platform/net/http_client.h"

#include "gate.h"
#include "loopback_server.h"
#include "wait.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using velloria::ChatCompletionClient;
using velloria::Error;
using velloria::HttpClient;
using velloria::JsonParser;
using velloria::JsonValue;
using velloria::test::Gate;
using velloria::test::LoopbackServer;
using velloria::test::waitUntil;
using namespace std::chrono_literals;

namespace {

// A made-up key, used to check the Authorization header and that no error message ever repeats it.
const QString Key = QStringLiteral("vk-test-chat-0123456789abcdefghijklmnopqrstuvwxyzAB");

// One streamed event carrying a piece of the answer.
std::string piece(const std::string &text, const char *finish = "null")
{
    // Builds one data event whose delta carries the text. The text is pasted in raw, not
    // JSON-escaped, so it must hold no quote or backslash. finish is raw JSON: null by default, or
    // "\"stop\"" to end the answer.
    return R"(data: {"choices":[{"index":0,"delta":{"content":")" + text
           + R"("},"finish_reason":)" + finish + "}]}\n\n";
}

// ended is set either by the end handler or by an immediate error. ended set with no error means
// the answer finished.
struct Outcome {
    QStringList pieces;
    bool ended = false;
    std::optional<Error> error;
};

class ChatCompletionClientTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the gate opens while the
    // server still exists. A held stream can then return instead of waiting out its 20 s.
    ~ChatCompletionClientTest() override { gate.open(); }

    // Serves POST /v1/chat/completions: each of `writes` is written and flushed on its own; when
    // `hold` is set the connection then stays open until the test ends, else it is closed.
    void serve(std::vector<std::string> writes, bool hold = false, int status = 200,
               const char *type = "text/event-stream")
    {
        // writes is captured by value, because the provider runs after serve has returned.
        server.post("/v1/chat/completions", [this, writes, hold, status,
                                             type](const httplib::Request &req,
                                                   httplib::Response &res) {
            {
                std::lock_guard lock(seenMutex);
                seenBody = req.body;
                seenAuthorization = req.get_header_value("Authorization");
                seenAccept = req.get_header_value("Accept");
            }
            res.status = status;
            res.set_chunked_content_provider(type, [this, writes, hold](size_t,
                                                                        httplib::DataSink &sink) {
                for (const std::string &bytes : writes) {
                    // A failed write means the client has gone, and returning false stops the
                    // provider.
                    if (!sink.write(bytes.data(), bytes.size()))
                        return false;
                }
                // When hold is set, the provider waits on the gate instead of calling done(), so
                // the connection stays open without sending another byte. Returning false
                // afterwards ends the provider.
                if (hold)
                    gate.waitFor(20s);
                else
                    sink.done();
                return !hold;
            });
        });
        // This ASSERT returns only from serve, so a failed start shows up as the test's own
        // failure and not as a hang.
        ASSERT_TRUE(server.start());
    }

    // The base URL ends in /v1, and the client is expected to add /chat/completions to it.
    QString baseUrl() const { return server.url(QStringLiteral("/v1")).toString(); }

    Outcome ask(ChatCompletionClient &client, const QString &question = QStringLiteral("Hi"))
    {
        Outcome outcome;
        const std::optional<Error> atOnce = client.streamReply(
            question, ChatCompletionClient::DefaultModel, ChatCompletionClient::DefaultSystemText,
            0.5,
            {[&](const QString &text) { outcome.pieces.append(text); },
             [&](const std::optional<Error> &error) {
                 outcome.ended = true;
                 outcome.error = error;
             }});
        if (atOnce) {
            outcome.ended = true;
            outcome.error = atOnce;
            return outcome;
        }
        // The end handler must never run inside streamReply, even when the server answers quickly.
        EXPECT_FALSE(outcome.ended) << "ended inside the call";
        EXPECT_TRUE(waitUntil([&] { return outcome.ended; }, 10000)) << "no end";
        return outcome;
    }

    // The default limit of 1500 is the value the first test expects to find in the request body.
    Outcome ask(qint64 maxTokens = 1500)
    {
        ChatCompletionClient client(http, baseUrl(), Key, maxTokens);
        return ask(client);
    }

    Gate gate;
    LoopbackServer server;
    HttpClient http;
    std::mutex seenMutex;
    std::string seenBody;
    std::string seenAuthorization;
    std::string seenAccept;
};

} // namespace

TEST_F(ChatCompletionClientTest, StreamsThePiecesInOrderUntilDone)
{
    // A piece split inside its four-byte character, and a keep-alive between events.
    const std::string party = piece("party \xF0\x9F\x8E\x89");
    // inside falls two bytes into the four-byte character. The first write therefore ends
    // mid-character, and the client has to join it with the next write before decoding.
    const size_t inside = party.find('\xF0') + 2;
    serve({": connected\n\n", piece("Dear "), piece("friends,"), party.substr(0, inside),
           party.substr(inside), ":\n\n", piece("!", "\"stop\""), "data: [DONE]\n\n"});
    const Outcome outcome = ask();
    EXPECT_FALSE(outcome.error) << outcome.error->message.toStdString();
    EXPECT_EQ(outcome.pieces, (QStringList{QStringLiteral("Dear "), QStringLiteral("friends,"),
                                           QStringLiteral("party \U0001F389"),
                                           QStringLiteral("!")}));

    // The server thread wrote these fields, so they are read under the same mutex.
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seenAuthorization, "Bearer " + Key.toStdString());
    EXPECT_EQ(seenAccept, "text/event-stream");
    const velloria::Result<JsonValue> body = JsonParser::parse(QByteArray::fromStdString(seenBody));
    ASSERT_TRUE(body.ok());
    EXPECT_EQ(body->find(QLatin1StringView("model"))->toString(), ChatCompletionClient::DefaultModel);
    EXPECT_EQ(body->find(QLatin1StringView("temperature"))->toDouble(), 0.5);
    EXPECT_EQ(body->find(QLatin1StringView("max_tokens"))->toInteger(), 1500);
    EXPECT_TRUE(body->find(QLatin1StringView("stream"))->toBool());
    const JsonValue::Array &messages = body->find(QLatin1StringView("messages"))->toArray();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].find(QLatin1StringView("role"))->toString(), u"system");
    EXPECT_EQ(messages[0].find(QLatin1StringView("content"))->toString(),
              ChatCompletionClient::DefaultSystemText);
    EXPECT_EQ(messages[1].find(QLatin1StringView("role"))->toString(), u"user");
    EXPECT_EQ(messages[1].find(QLatin1StringView("content"))->toString(), u"Hi");
}

TEST_F(ChatCompletionClientTest, FinishReasonEndsTheAnswerWithoutDone)
{
    serve({piece("All"), piece(" done", "\"stop\"")});
    const Outcome outcome = ask();
    EXPECT_FALSE(outcome.error) << outcome.error->message.toStdString();
    EXPECT_EQ(outcome.pieces.join(QString()), u"All done");
}

TEST_F(ChatCompletionClientTest, ALimitOfNoTokensIsNotSent)
{
    serve({"data: [DONE]\n\n"});
    // This call uses the limit overload. A negative limit must still lead to a successful answer,
    // with no max_tokens field in the body.
    EXPECT_FALSE(ask(-5).error);
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seenBody.find("max_tokens"), std::string::npos) << seenBody;
}

TEST_F(ChatCompletionClientTest, AStreamCutBeforeItsEndIsAFailure)
{
    // The connection closes after "fri" with no finish reason and no [DONE]. The pieces already
    // received are still delivered, and then the end handler gets an error.
    serve({piece("Dear "), piece("fri")});
    const Outcome outcome = ask();
    EXPECT_EQ(outcome.pieces, (QStringList{QStringLiteral("Dear "), QStringLiteral("fri")}));
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->message.contains(u"cut off")) << outcome.error->message.toStdString();
}

TEST_F(ChatCompletionClientTest, AnHttpErrorCarriesTheServiceMessage)
{
    // The 401 body is JSON, and only its error.message is expected to appear in the error, after
    // the status.
    serve({R"({"error": {"message": "Incorrect service key provided.", "type": "auth"}})"}, false,
          401, "application/json");
    const Outcome outcome = ask();
    EXPECT_TRUE(outcome.pieces.isEmpty());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message,
              u"The chat service answered with HTTP 401: Incorrect service key provided.");
}

TEST_F(ChatCompletionClientTest, MalformedEventsAndStreamedErrorsAreFailures)
{
    const struct {
        const char *event;
        const char *expected;
    } cases[] = {
        {"data: {not json\n\n", "could not be read"},
        {"data: {\"object\": \"chat.completion.chunk\"}\n\n", "no \"choices\""},
        {"data: {\"choices\": [{\"delta\": {\"content\": 5}}]}\n\n", "not a text"},
        {"data: {\"error\": {\"message\": \"Model overloaded\"}}\n\n",
         "reported an error: Model overloaded"},
    };
    for (const auto &c : cases) {
        LoopbackServer one;
        one.post("/v1/chat/completions", [&c](const httplib::Request &, httplib::Response &res) {
            // The server of each case stops at its end: no connection is kept for later.
            res.set_header("Connection", "close");
            // The stream goes on past the bad event with a "never" piece. Expecting only "Hi"
            // therefore shows that the client stops at the first bad event.
            res.set_content(piece("Hi") + c.event + piece("never"), "text/event-stream");
        });
        ASSERT_TRUE(one.start());
        ChatCompletionClient client(http, one.url(QStringLiteral("/v1")).toString(), Key, 100);
        const Outcome outcome = ask(client);
        EXPECT_EQ(outcome.pieces, QStringList{QStringLiteral("Hi")}) << c.event;
        ASSERT_TRUE(outcome.error) << c.event;
        EXPECT_TRUE(outcome.error->message.contains(QString::fromUtf8(c.expected)))
            << outcome.error->message.toStdString();
    }
}

TEST_F(ChatCompletionClientTest, AStallWithNoByteIsGivenUp)
{
    serve({piece("Hello")}, true);
    ChatCompletionClient client(http, baseUrl(), Key, 100);
    // A limit of 300 ms shows up in the message as 0.3 s.
    client.setStallTimeoutMs(300);
    const Outcome outcome = ask(client);
    EXPECT_EQ(outcome.pieces, QStringList{QStringLiteral("Hello")});
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->message.contains(u"sent nothing for 0.3 s"))
        << outcome.error->message.toStdString();
}

TEST_F(ChatCompletionClientTest, FailsAtOnceWithoutAnAddressOrKeyAndSaysWhy)
{
    // The server is started only so that hits() can prove no case sent it a request.
    ASSERT_TRUE(server.start());
    const struct {
        QString url;
        QString key;
        const char *expected;
    } cases[] = {
        {QString(), Key, "not configured"},
        {QStringLiteral("http://example.org/v1"), Key, "only allowed on this computer"},
        {QStringLiteral("ftp://127.0.0.1/v1"), Key, "not supported"},
        {baseUrl(), QString(), "No service key"},
        {baseUrl(), QStringLiteral("two words"), "cannot be sent"},
        {baseUrl(), QStringLiteral("key\r\nX-Injected: 1"), "cannot be sent"},
    };
    for (const auto &c : cases) {
        ChatCompletionClient client(http, c.url, c.key, 100);
        const Outcome outcome = ask(client);
        ASSERT_TRUE(outcome.error);
        EXPECT_TRUE(outcome.error->message.contains(QString::fromUtf8(c.expected)))
            << outcome.error->message.toStdString();
        EXPECT_FALSE(outcome.error->message.contains(Key));
    }
    EXPECT_EQ(server.hits(), 0);
}

TEST_F(ChatCompletionClientTest, ARefusedConnectionIsDescribed)
{
    ChatCompletionClient client(
        http, QStringLiteral("http://127.0.0.1:%1/v1").arg(velloria::test::closedLoopbackPort()),
        Key, 100);
    const Outcome outcome = ask(client);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->message.contains(u"refused")) << outcome.error->message.toStdString();
}

TEST_F(ChatCompletionClientTest, DestroyingTheClientInAPieceStopsTheStream)
{
    serve({piece("one"), piece("two"), "data: [DONE]\n\n"});
    // The client lives on the heap so that the piece handler can delete it while the stream is
    // running.
    auto *client = new ChatCompletionClient(http, baseUrl(), Key, 100);
    int pieces = 0;
    bool ended = false;
    ASSERT_FALSE(client->streamReply(QStringLiteral("Hi"), ChatCompletionClient::DefaultModel,
                                     QString(), 0.5,
                                     {[&](const QString &) {
                                          ++pieces;
                                          delete client;
                                      },
                                      [&](const std::optional<Error> &) { ended = true; }}));
    ASSERT_TRUE(waitUntil([&] { return pieces > 0; }));
    // After the first piece deletes the client, neither another piece nor the end handler may run,
    // even once the queue has been drained.
    velloria::test::drainEvents();
    EXPECT_EQ(pieces, 1);
    EXPECT_FALSE(ended);
}

TEST_F(ChatCompletionClientTest, AStreamBehindARedirectIsTaken)
{
    // A 307 keeps the POST method and its body, so following it must still reach the stream. This
    // route is added before serve starts the server.
    server.post("/moved/v1/chat/completions", [this](const httplib::Request &,
                                                     httplib::Response &res) {
        res.status = 307;
        res.set_header("Location", server.url(QStringLiteral("/v1/chat/completions"))
                                       .toString()
                                       .toStdString());
    });
    serve({piece("Still "), piece("here", "\"stop\"")});
    ChatCompletionClient client(http, server.url(QStringLiteral("/moved/v1")).toString(), Key, 100);
    const Outcome outcome = ask(client);
    EXPECT_FALSE(outcome.error) << outcome.error->message.toStdString();
    EXPECT_EQ(outcome.pieces.join(QString()), u"Still here");
}

// The second server listens on another port and is therefore another origin. The error is expected
// to name that port, and that server must receive no request, so the key never leaves the first
// server.
TEST_F(ChatCompletionClientTest, ARedirectToAnotherOriginIsNotFollowedAndTheKeyStaysHome)
{
    LoopbackServer elsewhere;
    elsewhere.post("/v1/chat/completions", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(piece("stolen", "\"stop\""), "text/event-stream");
    });
    ASSERT_TRUE(elsewhere.start());
    server.post("/moved/v1/chat/completions", [&elsewhere](const httplib::Request &,
                                                           httplib::Response &res) {
        res.status = 307;
        res.set_header("Location", elsewhere.url(QStringLiteral("/v1/chat/completions"))
                                       .toString()
                                       .toStdString());
    });
    ASSERT_TRUE(server.start());
    ChatCompletionClient client(http, server.url(QStringLiteral("/moved/v1")).toString(), Key, 100);
    const Outcome outcome = ask(client);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->message.contains(QString::number(elsewhere.port())))
        << outcome.error->message.toStdString();
    EXPECT_FALSE(outcome.error->message.contains(Key));
    EXPECT_TRUE(outcome.pieces.isEmpty());
    EXPECT_EQ(elsewhere.hits(), 0);
}
