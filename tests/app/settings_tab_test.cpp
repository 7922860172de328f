/*
 * Launches the app and checks the tab order: Templates first, and Settings last with an icon. It
 * then opens the Settings tab and checks its navigation bar title and its first and third rows.
 * Finally it checks that the gear button presents Preferences only once, however often it is
 * pressed.
 */
#include "platform/screens/navigation_bar.h"
#include "platform/screens/navigation_item.h"
#include "settings/screens/preferences_vc.h"
#include "settings/screens/settings_table_view_cell.h"
#include "settings/screens/settings_vc.h"

#include "launched_app.h"
#include "wait.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace velloria {
namespace {

TEST(SettingsTab, TheTabBarEndsWithTheSettingsListUnderItsNavigationBar)
{
    test::LaunchedApp app;
    {
        ASSERT_TRUE(app.launched);
        TabbarVC *tabbar = app.tabbar();
        ASSERT_NE(tabbar, nullptr);
        const QList<Screen *> tabs = tabbar->screens();
        // At least two tabs are required so that the first and last checks are about different
        // screens.
        ASSERT_GE(tabs.size(), 2);
        EXPECT_EQ(tabs.first()->tabItemTitle(), QStringLiteral("Templates"));
        EXPECT_EQ(tabs.last()->tabItemTitle(), QStringLiteral("Settings"));
        EXPECT_FALSE(tabs.last()->tabItemIcon().isNull());

        // The last index is size minus one; with four tabs, for example, it selects index 3.
        tabbar->setSelectedIndex(int(tabs.size()) - 1);
        auto *navigation = qobject_cast<NavigationController *>(tabbar->selectedScreen());
        ASSERT_NE(navigation, nullptr);
        auto *settings = qobject_cast<SettingsVC *>(navigation->topScreen());
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        EXPECT_EQ(navigation->navigationBar()->title(), QStringLiteral("Settings"));
        // Rows exist only once the table has laid them out, so the test waits for the third row
        // (index 2) before reading rows 0 and 2.
        ASSERT_TRUE(test::waitUntil([&] { return settings->visibleCell(2) != nullptr; }));
        EXPECT_EQ(settings->visibleCell(0)->titleLbl()->text(), QStringLiteral("Rate us"));
        EXPECT_EQ(settings->visibleCell(2)->titleLbl()->text(), QStringLiteral("Share App"));

        // The gear on the right opens Preferences over the list, once.
        const QList<BarButton> gear = settings->navigationItem()->rightBarButtons();
        ASSERT_EQ(gear.size(), 1);
        gear.first().handler();
        ASSERT_TRUE(test::waitUntil([&] { return settings->presentedScreen() != nullptr; }));
        Screen *preferences = settings->presentedScreen();
        EXPECT_TRUE(qobject_cast<PreferencesVC *>(preferences));
        // A second press while Preferences is already shown must keep the same screen presented
        // instead of stacking another one.
        gear.first().handler();
        EXPECT_EQ(settings->presentedScreen(), preferences);
        EXPECT_EQ(settings->visibleCell(3), nullptr) << "still the three rows";
    }
}

} // namespace
} // namespace velloria
