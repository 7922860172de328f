/*
 * Drives the invitation generator screen over real HTTP. Each test points the screen's remote
 * settings at a gateway process fronting a fake provider, or at a local server whose /generate
 * reply the test picks. It then enters a description, taps generate and checks the result screen,
 * alerts, analytics events, log and saved folder. showWithSettings waits for a generation address;
 * two tests skip that wait.
 */
#include "ai/screens/ai_setup_notice.h"
#include "platform/screens/fitted_image_view.h"
#include "platform/screens/progress_overlay.h"
#include "ui/rounded_corner_button.h"

#include "fake_provider.h"
#include "gateway_process.h"
#include "generator_screens_fixture.h"
#include "message_capture.h"
#include "test_images.h"

#include <httplib.h>

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::FakeProvider;
using velloria::test::GatewayProcess;
using velloria::test::waitUntil;

namespace {

class AiInvitationVCTest : public ::testing::Test, public test::GeneratorScreensFixture {
protected:
    // The provider starts first because the gateway is launched with its base URL; on failure the
    // gateway's output is printed.
    void startGateway()
    {
        ASSERT_TRUE(provider.start());
        gateway = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
        ASSERT_TRUE(gateway->start()) << gateway->output();
        useConfig(QString::fromStdString(gateway->url("/config")));
    }

    // A stand-in service of our own that answers `answer` to every generation request.
    void startStandIn()
    {
        // The settings name this server's own /generate, so generation requests land in the
        // handler below.
        server.get("/config", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"aiInvitationApi": ")" + url("/generate") + R"("})",
                            "application/json");
        });
        // Answers with whatever answer holds at that moment, so a test can change the reply
        // between cases.
        server.post("/generate", [this](const httplib::Request &, httplib::Response &res) {
            ++generateRequests;
            res.set_content(answer, "application/json");
        });
        // Serves a real PNG for replies that name /red.png; /missing.png has no handler here.
        server.get("/red.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(test::pngBytes(Qt::red).toStdString(), "image/png");
        });
        ASSERT_TRUE(server.start());
        useConfig(server.url(QStringLiteral("/config")).toString());
    }

    std::string url(const char *path) const
    {
        return server.url(QString::fromLatin1(path)).toString().toStdString();
    }

    // A timeout fails the check but still returns the screen.
    AiInvitationVC *showWithSettings()
    {
        AiInvitationVC *vc = showGenerator();
        EXPECT_TRUE(waitUntil([&] { return remoteConfig.aiInvitationApi().has_value(); }, 10000));
        return vc;
    }

    void generate(AiInvitationVC *vc, const QString &text)
    {
        vc->textView()->setPlainText(text);
        vc->generateBtn()->click();
    }

    FakeProvider provider;
    std::unique_ptr<GatewayProcess> gateway;
    std::string answer;
    std::atomic<int> generateRequests{0};
};

} // namespace

TEST_F(AiInvitationVCTest, APictureFromTheGatewayIsStoredAndShownOnTheResultScreen)
{
    startGateway();
    AiInvitationVC *vc = showWithSettings();
    generate(vc, QStringLiteral("\n  A garden party at dusk \n"));
    // Up to 20 s, since the request passes through the gateway process to the provider.
    ASSERT_TRUE(waitUntil([&] { return topResult() != nullptr; }, 20000));

    SaveVC *result = topResult();
    EXPECT_FALSE(result->isVideo());
    // The description with its outer blanks and newlines trimmed.
    EXPECT_EQ(result->prompt(), u"A garden party at dusk");
    ASSERT_TRUE(result->url().has_value());
    EXPECT_EQ(result->url()->toLocalFile(),
              folder() + QStringLiteral("/Invitation14-12-2026 09:05:03.png"));
    QFile stored(result->url()->toLocalFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The saved file holds exactly the bytes the provider sent.
    EXPECT_EQ(stored.readAll().toStdString(), FakeProvider::pngBytes());
    EXPECT_TRUE(result->hidesBottomBarWhenPushed());
    EXPECT_TRUE(waitUntil([&] { return !result->imageView()->image().isNull(); }));

    // Exactly these two events, in this order, for one successful tap.
    EXPECT_EQ(analytics.events(), (QStringList{QStringLiteral("Generate_Ai_Invitation"),
                                               QStringLiteral("Generate_Btn")}));
    EXPECT_EQ(review.requests(), 1);
    // After a success the field is emptied and back in its placeholder state.
    EXPECT_TRUE(vc->textView()->toPlainText().isEmpty());
    EXPECT_FALSE(vc->placeHolderLbl()->isHidden());
    EXPECT_TRUE(vc->removePromptBtn()->isHidden());
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(vc); }));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(AiInvitationVCTest, RefusedDescriptionsAndNoConnectionSendNothing)
{
    startGateway();
    AiInvitationVC *vc = showWithSettings();
    // Each case is refused before any request is made: offline, blank-only text or a refused
    // description, each with its own alert and events.
    const struct {
        const char16_t *text;
        bool online;
        const char16_t *title;
        const char16_t *message;
        QStringList events;
    } cases[] = {
        {u"A garden party", false, u"No Internet", u"Please check your internet connection.", {}},
        {u"  \n \t\n", true, u"Prompt", u"Please enter the prompt.",
         {QStringLiteral("Generate_Ai_Invitation")}},
        {u"Sussex garden party", true, u"Inappropriate prompt", u"Please enter another prompt.",
         {QStringLiteral("Generate_Ai_Invitation"), QStringLiteral("Generate_Btn")}},
        {u"PORN", true, u"Inappropriate prompt", u"Please enter another prompt.",
         {QStringLiteral("Generate_Ai_Invitation"), QStringLiteral("Generate_Btn")}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // Offline is reported before anything is logged; blank text logs only the first event.
        reachability.online = c.online;
        const qsizetype eventsBefore = analytics.events().size();
        const qsizetype alertsBefore = alerts.presented().size();
        generate(vc, text);
        ASSERT_EQ(alerts.presented().size(), alertsBefore + 1);
        EXPECT_EQ(alerts.last().title, QString::fromUtf16(c.title));
        EXPECT_EQ(alerts.last().message, QString::fromUtf16(c.message));
        // Keeps only this case's events.
        EXPECT_EQ(analytics.events().mid(eventsBefore), c.events);
        // Dismissed so the next case starts with no alert open.
        alerts.tap(QStringLiteral("OK"));
    }
    test::drainEvents();
    EXPECT_EQ(provider.requestCount(), 0u);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_FALSE(ProgressOverlay::isShown(vc));
}

TEST_F(AiInvitationVCTest, AnswersWithoutAPictureTellThePersonAndOpenNothing)
{
    startStandIn();
    AiInvitationVC *vc = showWithSettings();
    // A well-formed reply whose only address has no handler, so the download fails.
    const std::string wrongPicture = R"({"imgpath": [")" + url("/missing.png") + R"("]})";
    // The first two replies parse but carry no picture and get the titled alert. The other three
    // get an untitled one and a log line naming the failure.
    const struct {
        std::string answer;
        const char16_t *title;
        const char16_t *message;
        const char16_t *line;
    } cases[] = {
        {R"({"imgpath": []})", u"Something went wrong", u"Please try again.", u"{\"imgpath\": []}"},
        {R"({"status": "busy"})", u"Something went wrong", u"Please try again.",
         u"{\"status\": \"busy\"}"},
        // No alert of its own in the first design; now the one that says it failed.
        {R"(["a", "b"])", u"", u"The picture could not be made. Please try again.",
         u"Error: Invalid response data"},
        {"Bad gateway", u"", u"The picture could not be made. Please try again.",
         u"Error decoding JSON: "},
        {wrongPicture, u"", u"The picture could not be made. Please try again.",
         u"Error downloading the picture: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        // A new capture each pass, so find sees only this case's messages.
        test::MessageCapture capture;
        const qsizetype alertsBefore = alerts.presented().size();
        generate(vc, QStringLiteral("A garden party"));
        ASSERT_TRUE(waitUntil([&] { return alerts.presented().size() > alertsBefore; }, 10000));
        EXPECT_EQ(alerts.last().title, QString::fromUtf16(c.title));
        EXPECT_EQ(alerts.last().message, QString::fromUtf16(c.message));
        EXPECT_NE(capture.find(QString::fromUtf16(c.line)), nullptr);
        EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(vc); }));
        alerts.tap(QStringLiteral("OK"));
    }
    test::drainEvents();
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    // No failure left a file behind.
    EXPECT_TRUE(QDir(folder()).isEmpty());
}

TEST_F(AiInvitationVCTest, TwoAddressesOpenTheFirstPicture)
{
    startStandIn();
    // Set before the screen shows, with the working picture listed first.
    answer = R"({"imgpath": [")" + url("/red.png") + R"(", ")" + url("/missing.png") + R"("]})";
    AiInvitationVC *vc = showWithSettings();
    generate(vc, QStringLiteral("A garden party"));
    ASSERT_TRUE(waitUntil([&] { return topResult() != nullptr; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !topResult()->imageView()->image().isNull(); }));
    EXPECT_EQ(topResult()->imageView()->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(server.hits(), 3) << "the settings, the service and the first picture";
}

TEST_F(AiInvitationVCTest, WithoutAGenerationAddressItSaysTheServiceIsNotSetUp)
{
    startStandIn();
    // No settings were fetched: the holder has no client to fetch them with.
    remoteConfig.setClient(nullptr);
    AiInvitationVC *vc = showGenerator();
    // Lets the screen settle, so the tap finds settings without a generation address.
    test::drainEvents();
    generate(vc, QStringLiteral("A garden party"));
    ASSERT_TRUE(waitUntil([&] { return !alerts.presented().isEmpty(); }));
    EXPECT_EQ(alerts.last().title, QString::fromUtf8(AiSetupNotice::Title));
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(vc); }));
    // The alert comes without contacting /generate.
    EXPECT_EQ(generateRequests.load(), 0);
}

TEST_F(AiInvitationVCTest, TheDescriptionFieldEndsEditingOnReturnAndOffersFiveDescriptions)
{
    AiInvitationVC *vc = showGenerator();
    QPlainTextEdit *text = vc->textView();
    EXPECT_FALSE(vc->placeHolderLbl()->isHidden());
    EXPECT_TRUE(vc->removePromptBtn()->isHidden());

    text->setFocus();
    text->setPlainText(QStringLiteral(" \n "));
    EXPECT_TRUE(vc->placeHolderLbl()->isHidden());
    EXPECT_TRUE(vc->removePromptBtn()->isHidden()) << "blanks only: nothing to clear";
    text->setPlainText(QStringLiteral("Picnic"));
    EXPECT_FALSE(vc->removePromptBtn()->isHidden());
    text->moveCursor(QTextCursor::End);
    // Return at the end must neither add a line nor keep the focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(text, &enter);
    EXPECT_EQ(text->toPlainText(), u"Picnic");
    EXPECT_FALSE(text->hasFocus());

    // Clearing restores the empty state.
    vc->removePromptBtn()->click();
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(vc->placeHolderLbl()->isHidden());
    EXPECT_TRUE(vc->removePromptBtn()->isHidden());

    ASSERT_EQ(AiInvitationVC::prompts().size(), 5);
    EXPECT_TRUE(AiInvitationVC::prompts().at(4).contains(u"baby\u2019s gender"));
    // The suggestion fills the field with one of the five prompts and counts as text, so the clear
    // button shows.
    vc->suggestMeBtn()->click();
    EXPECT_TRUE(AiInvitationVC::prompts().contains(text->toPlainText()));
    EXPECT_TRUE(vc->placeHolderLbl()->isHidden());
    EXPECT_FALSE(vc->removePromptBtn()->isHidden());
}
