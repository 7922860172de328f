/*
 * Drives the answer screen end to end, watching its text box, progress overlay, failure note and
 * the recording alert, share-sheet and store-review doubles. startGateway runs the real gateway
 * process in front of a fake provider, so the prompt really travels over HTTP and the provider can
 * be told which pieces to send, how long to stall or which error to return.
 * startWithoutTextService instead serves settings that name no text service. Every test fetches
 * the settings into the shared manager before it creates the screen.
 */
#include "ai/remote_config_manager.h"
#include "ai/screens/ai_setup_notice.h"
#include "ai/screens/response_vc.h"
#include "platform/net/http_client.h"
#include "platform/remote/remote_config_client.h"
#include "platform/screens/progress_overlay.h"
#include "platform/screens/window.h"

#include "fake_provider.h"
#include "gateway_process.h"
#include "loopback_server.h"
#include "message_capture.h"
#include "recording_alert_presenter.h"
#include "recording_share_sheet.h"
#include "recording_store_review.h"
#include "wait.h"

#include <httplib.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velloria {
namespace {

using test::waitUntil;

const QString Prompt = QStringLiteral("Write a Poem about the sea");

// The answer screen in a window, with the shared remote settings fetched from a configuration
// service the test starts: the real gateway in front of the fake provider, or a service that
// names no text service.
class ResponseScreen : public ::testing::Test {
protected:
    void startGateway()
    {
        // The provider must be listening first, since the gateway is built with the provider's
        // base URL.
        ASSERT_TRUE(provider.start());
        gateway = std::make_unique<test::GatewayProcess>(VELLORIA_GATEWAY_PATH,
                                                         provider.baseUrl());
        // Gives the upstream call ten seconds; the longest provider stall in these tests is 1.5
        // seconds, well inside it.
        gateway->set("upstream", "timeout_s", "10");
        // If the process does not start, its own output is printed with the failure.
        ASSERT_TRUE(gateway->start()) << gateway->output();
        fetchSettings(QString::fromStdString(gateway->url("/config")));
    }

    void startWithoutTextService()
    {
        // The settings name only the invitation service, so the text service address stays empty,
        // which the no-text-service test asserts before going on.
        server.get("/config", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"aiInvitationApi": "https://example.invalid/generate"})",
                            "application/json");
        });
        ASSERT_TRUE(server.start());
        fetchSettings(server.url(QStringLiteral("/config")).toString());
    }

    // Installs a fresh client in the process-wide manager, then waits up to 10 seconds for the
    // fetch callback; no callback or a callback reporting false fails the test. The client stays
    // alive afterwards because the fixture owns it through config.
    void fetchSettings(const QString &configUrl)
    {
        config = std::make_unique<RemoteConfigClient>(http, configUrl);
        RemoteConfigManager::shared().setClient(config.get());
        // Stays empty until the callback runs, so a failed fetch is told apart from no answer at
        // all.
        std::optional<bool> fetched;
        RemoteConfigManager::shared().fetchRemoteConfig([&](bool ok) { fetched = ok; });
        ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }, 10000));
        ASSERT_TRUE(*fetched);
    }

    ResponseVC *show()
    {
        // The services are the fixture's own doubles, so each test can read afterwards what the
        // screen asked of them.
        auto *screen = new ResponseVC(ResponseServices{http, alerts, shareSheet, review});
        screen->setPromptText(Prompt);
        window.resize(430, 900);
        window.setRootScreen(screen);
        window.makeKeyAndVisible();
        return screen;
    }

    bool overlaid(ResponseVC *screen) { return ProgressOverlay::isShown(screen); }

    // Members are destroyed in reverse order, so the window and its screen go first, and the
    // gateway object is destroyed before the provider it forwards to.
    test::FakeProvider provider;
    std::unique_ptr<test::GatewayProcess> gateway;
    test::LoopbackServer server;
    // One HTTP client serves both the settings fetch and the screen's requests.
    HttpClient http;
    std::unique_ptr<RemoteConfigClient> config;
    test::RecordingAlertPresenter alerts;
    test::RecordingShareSheet shareSheet;
    test::RecordingStoreReview review;
    Window window;
};

TEST_F(ResponseScreen, ShowsTheAnswerAndAskingAgainKeepsItUnderTheOverlayUntilTheNewOne)
{
    startGateway();
    provider.setPieces({"Waves ", "whisper\n", "to the shore."});
    // Held back a little, so the overlay is seen before the answer.
    provider.setStall(std::chrono::milliseconds(300));
    test::MessageCapture console;
    ResponseVC *screen = show();
    ASSERT_TRUE(waitUntil([&] { return overlaid(screen); }));
    // Answers may take up to 20 seconds through the gateway. The pieces are joined in order with
    // nothing between them: "Waves " + "whisper\n" + "to the shore." gives the expected text.
    ASSERT_TRUE(waitUntil([&] { return !screen->responseTV()->toPlainText().isEmpty(); }, 20000));
    EXPECT_EQ(screen->responseTV()->toPlainText(), QStringLiteral("Waves whisper\nto the shore."));
    EXPECT_TRUE(waitUntil([&] { return !overlaid(screen); }));
    // The screen logs each answer to the console after an "Answer: " prefix.
    EXPECT_NE(console.find(QStringLiteral("Answer: Waves whisper")), nullptr);
    // Each shown answer asks for one store review; the second answer below brings the count to
    // two.
    EXPECT_EQ(review.requests(), 1);
    ASSERT_EQ(provider.requestCount(), 1u);
    // The prompt reaches the provider verbatim inside the request body after passing through the
    // gateway.
    EXPECT_NE(provider.requests().front().body.find("Write a Poem about the sea"),
              std::string::npos);

    // The provider holds the second answer back long enough to look under the overlay.
    provider.setPieces({"Tides ", "turn."});
    provider.setStall(std::chrono::milliseconds(1500));
    screen->generateBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return overlaid(screen); }));
    EXPECT_EQ(screen->responseTV()->toPlainText(), QStringLiteral("Waves whisper\nto the shore."));
    // The wait is for the whole new text, so a screen that added the new pieces to the old answer
    // would never match.
    ASSERT_TRUE(waitUntil([&] { return screen->responseTV()->toPlainText() == u"Tides turn."; },
                          20000));
    EXPECT_TRUE(waitUntil([&] { return !overlaid(screen); }));
    EXPECT_EQ(review.requests(), 2);
    EXPECT_TRUE(screen->failureLbl()->isHidden());
}

TEST_F(ResponseScreen, CopyAndShareTakeTheAnswerTrimmedOfBlanksButNotOfLineBreaks)
{
    startGateway();
    // The pieces start with a space, tab and newline and end with a newline, tab and space, so
    // trimming only blanks and tabs is visible in the result: both outer line breaks stay.
    provider.setPieces({" \t\nDear Ann,\n", "see you soon.\n\t "});
    ResponseVC *screen = show();
    ASSERT_TRUE(waitUntil([&] { return !screen->responseTV()->toPlainText().isEmpty(); }, 20000));

    screen->copybtn()->click();
    // The leading space and tab and the trailing tab and space are gone, while the newlines right
    // inside them are kept.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\nDear Ann,\nsee you soon.\n"));
    EXPECT_EQ(alerts.last().title, QStringLiteral("Copied!"));
    EXPECT_EQ(alerts.last().message, QStringLiteral("Message successfully copied."));
    ASSERT_EQ(alerts.last().actions.size(), 1);
    EXPECT_EQ(alerts.last().actions.first().title, QStringLiteral("OK"));

    screen->shareBtn()->click();
    ASSERT_EQ(shareSheet.presented().size(), 1);
    EXPECT_EQ(shareSheet.presented().first().item.text,
              QStringLiteral("\nDear Ann,\nsee you soon.\n"));
    // The share sheet is anchored on the answer screen itself.
    EXPECT_EQ(shareSheet.presented().first().over.data(), static_cast<QWidget *>(screen));
    // Only finishing the sheet with success counts a store-review success.
    ASSERT_TRUE(shareSheet.finish(true));
    EXPECT_EQ(review.successes(), 1);
}

TEST_F(ResponseScreen, AFailureKeepsTheTextAndSaysSoInANote)
{
    startGateway();
    provider.setPieces({"First answer"});
    ResponseVC *screen = show();
    ASSERT_TRUE(waitUntil([&] { return !screen->responseTV()->toPlainText().isEmpty(); }, 20000));

    // Capture starts after the first answer, so only the failure's console line is looked for.
    test::MessageCapture console;
    provider.setError(500, "The model is resting");
    screen->regenerateBtnPressed();
    ASSERT_TRUE(waitUntil([&] { return !screen->failureLbl()->isHidden(); }, 20000));
    EXPECT_EQ(screen->failureLbl()->text(),
              QStringLiteral("The answer could not be fetched. Try again."));
    EXPECT_EQ(screen->responseTV()->toPlainText(), QStringLiteral("First answer"));
    EXPECT_TRUE(waitUntil([&] { return !overlaid(screen); }));
    // Only the prefix "Error: HTTP 5" is fixed, so the check holds whether the gateway passes the
    // 500 on or answers with another 5xx status.
    EXPECT_NE(console.find(QStringLiteral("Error: HTTP 5")), nullptr);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "the note does not block";
    // A failed answer makes no new review request; the count stays at the first answer's one.
    EXPECT_EQ(review.requests(), 1);

    // Clears the error while the provider still holds the pieces "First answer", so the retry
    // succeeds, hides the note and shows the same text.
    provider.setError(0, {});
    screen->regenerateBtnPressed();
    ASSERT_TRUE(waitUntil([&] { return screen->failureLbl()->isHidden(); }, 20000));
    EXPECT_EQ(screen->responseTV()->toPlainText(), QStringLiteral("First answer"));
}

TEST_F(ResponseScreen, WithNoTextServiceItSaysSoOnceAndCopyAndShareDoNothing)
{
    startWithoutTextService();
    // Guards the setup: the fetched settings really lack a text service address.
    ASSERT_EQ(RemoteConfigManager::shared().apiUrl(), QString());
    // Puts known text on the clipboard so any copy that did happen would show as a change.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ResponseVC *screen = show();
    ASSERT_TRUE(waitUntil([&] { return !alerts.alerts().isEmpty(); }));
    EXPECT_EQ(alerts.last().title, QString::fromUtf8(AiSetupNotice::Title));
    screen->regenerateBtnPressed();
    // Lets queued work run before counting, so a late second alert or request would be caught.
    test::drainEvents();
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_FALSE(overlaid(screen));
    EXPECT_EQ(screen->pendingRequests(), 0);
    EXPECT_TRUE(screen->responseTV()->toPlainText().isEmpty());

    // Copy and share are tried on empty text and on text of blanks and tabs only, which trims to
    // empty; neither may touch the clipboard, raise an alert or present the sheet.
    for (const QString &text : {QString(), QStringLiteral(" \t \t")}) {
        screen->responseTV()->setPlainText(text);
        screen->copybtn()->click();
        screen->shareBtn()->click();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(shareSheet.presented().isEmpty());
}

TEST_F(ResponseScreen, BackClosesTheScreen)
{
    startWithoutTextService();
    auto *root = new Screen;
    window.resize(430, 900);
    window.setRootScreen(root);
    window.makeKeyAndVisible();
    auto *screen = new ResponseVC(ResponseServices{http, alerts, shareSheet, review});
    // Presented over a root instead of being the root, so Back has a screen to be dismissed from.
    root->present(screen, Screen::PresentationStyle::FullScreen, false);
    ASSERT_EQ(root->presentedScreen(), screen);
    screen->backBtn()->click();
    // Dismissal may finish after the click returns, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return root->presentedScreen() == nullptr; }));
}

} // namespace
} // namespace velloria
