/*
 * Runs the app's settings, text, chat and picture clients against a real gateway process placed in
 * front of a fake provider, so each test checks both what the app receives and what the provider
 * was actually sent. startGateway starts the provider first and then hands its base URL to the
 * gateway. url turns a path into an address on that gateway. The fake provider can be set up
 * before the gateway starts or between calls; its recorded requests show what the gateway
 * forwarded. chat streams one reply into an Outcome and waits up to 20 s for it to end.
 */
#include "ai/invitation_generator.h"
#include "ai/remote_config_manager.h"
#include "ai/text_request.h"
#include "platform/net/http_client.h"
#include "platform/remote/chat_completion_client.h"
#include "platform/remote/remote_config_client.h"
#include "platform/system/clock.h"

#include "fake_provider.h"
#include "gateway_process.h"
#include "temp_home.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::FakeProvider;
using velloria::test::GatewayProcess;
using velloria::test::waitUntil;

namespace {

// One streamed reply: pieces in arrival order, whether the end callback ran, and the error it
// carried, which stays empty on success.
struct Outcome {
    QStringList pieces;
    bool ended = false;
    std::optional<Error> error;
};

// The app's clients against the real velloria-gateway in front of the fake provider.
class GatewayEndToEnd : public ::testing::Test {
protected:
    // The provider must already be listening, because the gateway is built with its base URL; if
    // the gateway fails to start, its output is attached to the failure message.
    void startGateway()
    {
        ASSERT_TRUE(provider.start());
        gateway = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
        gateway->set("upstream", "timeout_s", "10");
        ASSERT_TRUE(gateway->start()) << gateway->output();
    }

    QString url(const char *path) const { return QString::fromStdString(gateway->url(path)); }

    // By default this uses the gateway's own service key and the client's usual stall timeout;
    // passing another key or a short stall lets a test provoke the rejection and stall failures.
    Outcome chat(const QString &key = QString::fromLatin1(GatewayProcess::kServiceKey),
                 int stallMs = ChatCompletionClient::DefaultStallTimeoutMs)
    {
        ChatCompletionClient client(http, url("/v1"), key, 200);
        client.setStallTimeoutMs(stallMs);
        Outcome outcome;
        // A value returned here is an error reported at once, before any streaming, which no test
        // expects; otherwise only the end callback sets ended, and the helper waits for it.
        const std::optional<Error> atOnce = client.streamReply(
            QStringLiteral("A toast, please"), ChatCompletionClient::DefaultModel,
            ChatCompletionClient::DefaultSystemText, 0.5,
            {[&](const QString &piece) { outcome.pieces.append(piece); },
             [&](const std::optional<Error> &error) {
                 outcome.ended = true;
                 outcome.error = error;
             }});
        EXPECT_FALSE(atOnce);
        EXPECT_TRUE(waitUntil([&] { return outcome.ended; }, 20000));
        return outcome;
    }

    // Declared first, so it is destroyed last, after the gateway process that forwards to it.
    FakeProvider provider;
    std::unique_ptr<GatewayProcess> gateway;
    HttpClient http;
};

} // namespace

// Settings fetched from the gateway's /config must name its /text and /generate. A prompt
// containing +, & and = then goes to /text, and the answer must be the provider's pieces joined
// together.
TEST_F(GatewayEndToEnd, TheRemoteSettingsNameTheGatewaysTextServiceWhichAnswers)
{
    startGateway();
    RemoteConfigClient client(http, url("/config"));
    RemoteConfigManager manager;
    manager.setClient(&client);
    std::optional<bool> fetched;
    manager.fetchRemoteConfig([&](bool ok) { fetched = ok; });
    ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }, 10000));
    ASSERT_TRUE(*fetched);
    EXPECT_EQ(manager.apiUrl(), url("/text"));
    EXPECT_EQ(manager.aiInvitationApi(), url("/generate"));

    // The provider is reconfigured while running, after the gateway has started.
    provider.setPieces({"Two", ", of course"});
    TextRequest request(http);
    QObject context;
    std::optional<Result<QString>> answer;
    request.send(*manager.apiUrl(), QStringLiteral("1+1 & caf\u00E9 = ?"), &context,
                 [&](Result<QString> result) { answer = result; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 20000));
    ASSERT_TRUE(answer->ok()) << answer->error().message.toStdString();
    EXPECT_EQ(answer->value(), u"Two, of course");
    // The prompt reached the provider as typed: nothing of it was read as form syntax.
    ASSERT_EQ(provider.requestCount(), 1u);
    // Finding the prompt unchanged in the single forwarded body shows the client encoded +, & and
    // = instead of sending them raw as form separators.
    EXPECT_NE(provider.requests().front().body.find("1+1 & caf\xC3\xA9 = ?"), std::string::npos)
        << provider.requests().front().body;
}

TEST_F(GatewayEndToEnd, TheChatStreamsThePiecesInOrder)
{
    provider.setPieces({"Raise", " your", " glasses \xF0\x9F\xA5\x82", "!"});
    // Keep-alive comments are mixed into the provider's stream; the joined text must still equal
    // exactly the four pieces, so none of them leaked through as content.
    provider.setKeepAliveComments(true);
    startGateway();
    const Outcome outcome = chat();
    EXPECT_FALSE(outcome.error) << outcome.error->message.toStdString();
    EXPECT_EQ(outcome.pieces.join(QString()), u"Raise your glasses \U0001F942!");
    ASSERT_EQ(provider.requestCount(), 1u);
    // The gateway must replace the app's service key with the provider key; substr(7) skips the
    // seven characters of "Bearer ".
    const std::string forwarded = provider.requests().front().authorization;
    EXPECT_TRUE(forwarded.starts_with("Bearer ")
                && forwarded.substr(7) == GatewayProcess::kProviderKey);
}

// Three failures in turn on one gateway: a wrong service key, a stream cut partway through, and a
// stream that stalls.
TEST_F(GatewayEndToEnd, ChatFailuresAreDescribed)
{
    startGateway();
    Outcome outcome = chat(QStringLiteral("vk-not-the-key"));
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->message.startsWith(u"The chat service answered with HTTP 401:"))
        << outcome.error->message.toStdString();

    // The gateway ends a cut stream with an error event, whose words the person is shown.
    provider.setCutAfter(2);
    outcome = chat();
    EXPECT_EQ(outcome.pieces, (QStringList{QStringLiteral("Hello"), QStringLiteral(", ")}));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message,
              u"The chat service reported an error: the AI provider's answer broke off")
        << outcome.error->message.toStdString();

    // -1 turns the cut off again. In stepped mode only one piece is released, so "Hello" arrives
    // and then nothing more; with a 500 ms stall timeout the message reports 0.5 s.
    provider.setCutAfter(-1);
    provider.setStepped(true);
    provider.releasePieces(1);
    outcome = chat(QString::fromLatin1(GatewayProcess::kServiceKey), 500);
    EXPECT_EQ(outcome.pieces, QStringList{QStringLiteral("Hello")});
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->message.contains(u"sent nothing for 0.5 s"))
        << outcome.error->message.toStdString();
    provider.stop();
}

// A generated PNG from the provider must reach the app's store byte for byte at 512 x 512. The
// first console line is the address list, whose first address points at the gateway's /images/
// path.
TEST_F(GatewayEndToEnd, TheGenerationServiceMakesAPictureTheAppKeeps)
{
    provider.setImageAnswer(FakeProvider::ImageAnswer::GeneratedPng);
    startGateway();
    velloria::test::TempHome home;
    const SystemClock clock;
    InvitationGenerator generator(
        http, InvitationStore(InvitationStore::folderIn(home.paths().documentsDir()), clock));
    QObject context;
    std::optional<InvitationGenerator::Outcome> outcome;
    generator.generate(url("/generate"), QStringLiteral("A garden party at dusk"), &context,
                       [&](const InvitationGenerator::Outcome &result) { outcome = result; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
    ASSERT_EQ(outcome->failure, InvitationGenerator::Failure::None)
        << outcome->consoleLines.join(u'\n').toStdString();
    EXPECT_TRUE(
        outcome->consoleLines.first().startsWith(QStringLiteral("[\"") + url("/images/")));
    QFile stored(outcome->path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().toStdString(), FakeProvider::generatedPngBytes());
    EXPECT_EQ(QImage(outcome->path).size(), QSize(512, 512));

    // The gateway holds blocked words back as well; its refusal is an answer without a picture.
    outcome.reset();
    generator.generate(url("/generate"), QStringLiteral("Sussex garden party"), &context,
                       [&](const InvitationGenerator::Outcome &result) { outcome = result; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
    EXPECT_EQ(outcome->failure, InvitationGenerator::Failure::NoPicture);
    // The count is still one, so the blocked prompt was refused by the gateway and never reached
    // the provider.
    EXPECT_EQ(provider.requestCount(), 1u);
}
