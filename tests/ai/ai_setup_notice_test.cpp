/*
 * Checks the notice shown when the AI service is not set up. Presenting it twice over one screen
 * records a single alert. Tapping its Open Preferences action has the storyboard make the
 * Preferences screen once and present it over that screen.
 */
#include "ai/screens/ai_setup_notice.h"

#include "platform/screens/screen.h"
#include "platform/screens/storyboard.h"

#include "recording_alert_presenter.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::waitUntil;

namespace {

// An empty subclass that dynamic_cast can recognise once it has been presented.
class PreferencesStandIn : public Screen {};

// The notice appears once per screen, and its first button opens Preferences from the storyboard.
TEST(AiSetupNoticeTest, SaysItOnceAndOpensPreferences)
{
    Storyboard storyboard(QStringLiteral("Main"));
    // Counts factory calls, so the test can tell that the storyboard built Preferences exactly
    // once.
    int made = 0;
    storyboard.registerScreen(QStringLiteral("PreferencesVC"), [&made] {
        ++made;
        return new PreferencesStandIn;
    });
    storyboard.registerScreen(QStringLiteral("AnswerScreen"), [] { return new Screen; });
    std::unique_ptr<Screen> screen(storyboard.instantiate(QStringLiteral("AnswerScreen")));
    screen->resize(400, 800);
    screen->show();

    test::RecordingAlertPresenter alerts;
    AiSetupNotice notice(alerts);
    notice.presentOnce(screen.get());
    notice.presentOnce(screen.get());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.last().title, QStringLiteral("AI service not set up"));

    // The presentation is waited for rather than checked at once, since it may land after the tap
    // returns.
    ASSERT_TRUE(alerts.tap(QStringLiteral("Open Preferences")));
    ASSERT_TRUE(waitUntil([&] { return screen->presentedScreen() != nullptr; }));
    EXPECT_EQ(made, 1);
    EXPECT_NE(dynamic_cast<PreferencesStandIn *>(screen->presentedScreen()), nullptr);
}

} // namespace
