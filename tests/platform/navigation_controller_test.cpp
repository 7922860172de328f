/*
 * Tests screen containers built from a Window, a TabBarController and a NavigationController,
 * using RecordingScreen to append name:hook entries to a shared log. The fixture puts a navigation
 * stack rooted at A in tab 0 and screen T in tab 1, shows the window, then clears the log so that
 * each test sees only its own events. Animated pushes and pops run the will-hooks at once and the
 * did-hooks after the slide, so tests wait with waitUntil. Popped screens are deleted later and
 * are watched through QPointer and waitUntilDeleted.
 */
#include "platform/screens/navigation_controller.h"

#include "platform/screens/navigation_bar.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/tab_bar.h"
#include "platform/screens/tab_bar_controller.h"
#include "platform/screens/window.h"
#include "recording_screen.h"
#include "wait.h"

#include <QToolButton>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::RecordingScreen;
using velloria::test::waitUntil;
using velloria::test::waitUntilDeleted;
using namespace Qt::StringLiterals;

namespace {

// The app's shape: a window whose root is a tab bar; tab 0 is a navigation stack on screen A
// ("Templates"), tab 1 the plain screen T.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new RecordingScreen(QStringLiteral("A"), &log);
        root->navigationItem()->setTitle(QStringLiteral("Templates"));
        nav = new NavigationController(root);
        tabScreen = new RecordingScreen(QStringLiteral("T"), &log);
        tabs = new TabBarController;
        tabs->setScreens({nav, tabScreen});
        window.setRootScreen(tabs);
        window.makeKeyAndVisible();
        // Drops the load and appear entries from showing the window, so A counts as already loaded
        // and on screen.
        log.clear();
    }

    RecordingScreen *screen(const char *name)
    {
        // Each call makes a new screen that logs into the same list.
        return new RecordingScreen(QString::fromLatin1(name), &log);
    }

    QStringList log;
    // log is declared first, so it is destroyed after window, and any screen logging while the
    // window is torn down still has its list.
    Window window;
    RecordingScreen *root = nullptr;
    RecordingScreen *tabScreen = nullptr;
    NavigationController *nav = nullptr;
    TabBarController *tabs = nullptr;
};

// Pushing B over A: B loads, then both will-hooks run, then both did-hooks. Popping runs the same
// order with the roles swapped and no load.
const QStringList PushBefore = {u"B:load"_s, u"A:willDisappear"_s, u"B:willAppear"_s};
const QStringList PushAfter = {u"A:didDisappear"_s, u"B:didAppear"_s};
const QStringList PopBefore = {u"B:willDisappear"_s, u"A:willAppear"_s};
const QStringList PopAfter = {u"B:didDisappear"_s, u"A:didAppear"_s};

} // namespace

TEST_F(NavigationTest, WindowMakesTheRootAppearOnceAndKeepsItsTitle)
{
    QStringList fresh;
    Window other;
    auto *screen = new RecordingScreen(QStringLiteral("R"), &fresh);
    other.setRootScreen(screen);
    EXPECT_TRUE(fresh.isEmpty()) << "nothing appears before the window is made visible";
    other.makeKeyAndVisible();
    // The second call adds nothing, so each hook runs once.
    other.makeKeyAndVisible();
    EXPECT_EQ(fresh, (QStringList{u"R:load"_s, u"R:willAppear"_s, u"R:didAppear"_s}));
    EXPECT_EQ(other.windowTitle(), u"Velloria");
    EXPECT_EQ(other.rootScreen(), screen);
}

TEST_F(NavigationTest, PushAndPopCallTheHooksInPhoneOrder)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        log.clear();
        auto *pushed = screen("B");
        nav->push(pushed, animated);
        EXPECT_EQ(nav->topScreen(), pushed);
        // Animated, the "did" hooks wait for the slide; immediate, they have already run.
        EXPECT_EQ(log, animated ? PushBefore : PushBefore + PushAfter);
        // 5 is the three before-entries plus the two after-entries.
        ASSERT_TRUE(waitUntil([&] { return log.size() == 5; }));
        EXPECT_EQ(log, PushBefore + PushAfter);
        EXPECT_EQ(pushed->lastAnimated(), animated);
        EXPECT_EQ(pushed->geometry().topLeft(), QPoint(0, 0)) << "the slide ends in place";

        log.clear();
        // The QPointer turns null once the screen is deleted, which waitUntilDeleted watches for.
        QPointer<Screen> popped = pushed;
        EXPECT_TRUE(nav->pop(animated));
        EXPECT_EQ(nav->viewControllers(), QList<Screen *>{root});
        EXPECT_EQ(log, animated ? PopBefore : PopBefore + PopAfter);
        ASSERT_TRUE(waitUntilDeleted(popped)) << "popped screens are deleted";
        EXPECT_EQ(log, PopBefore + PopAfter);
    }
}

TEST_F(NavigationTest, PopKeepsTheRootAndPopToRootDropsEveryScreenAbove)
{
    // Popping at the root refuses, returns false and leaves the root on top.
    EXPECT_FALSE(nav->pop(false));
    EXPECT_EQ(nav->topScreen(), root);

    QPointer<Screen> b = screen("B");
    QPointer<Screen> c = screen("C");
    nav->push(b, false);
    nav->push(c, false);
    log.clear();
    // C and B go in one animated step, and only the visible C gets the disappear hooks.
    nav->popToRoot(true);
    EXPECT_EQ(nav->viewControllers(), QList<Screen *>{root});
    // Only the top screen was on screen, so B hears nothing.
    ASSERT_TRUE(waitUntilDeleted(b) && waitUntilDeleted(c));
    EXPECT_EQ(log, (QStringList{u"C:willDisappear"_s, u"A:willAppear"_s, u"C:didDisappear"_s,
                                u"A:didAppear"_s}));
}

TEST_F(NavigationTest, PushingDuringASlideFinishesTheSlideFirst)
{
    nav->push(screen("B"), true);
    // The second push arrives while B is still sliding in. The log shows B's did-hooks complete
    // before C loads.
    nav->push(screen("C"), true);
    ASSERT_TRUE(waitUntil([&] { return log.endsWith(u"C:didAppear"_s); }));
    EXPECT_EQ(log, (QStringList{u"B:load"_s, u"A:willDisappear"_s, u"B:willAppear"_s,
                                u"A:didDisappear"_s, u"B:didAppear"_s, u"C:load"_s,
                                u"B:willDisappear"_s, u"C:willAppear"_s, u"B:didDisappear"_s,
                                u"C:didAppear"_s}));
}

TEST_F(NavigationTest, TabSwitchesMoveAppearanceAndLoadEachScreenOnce)
{
    tabs->setSelectedIndex(1);
    // Clicking tab button 0 switches back just as setSelectedIndex would, with the same hook
    // order.
    tabs->tabBar()->button(0)->click();
    tabs->setSelectedIndex(0); // already selected: nothing happens
    EXPECT_EQ(log, (QStringList{u"A:willDisappear"_s, u"T:load"_s, u"T:willAppear"_s,
                                u"A:didDisappear"_s, u"T:didAppear"_s, u"T:willDisappear"_s,
                                u"A:willAppear"_s, u"T:didDisappear"_s, u"A:didAppear"_s}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // A loaded when the window appeared, before the log was cleared.
    EXPECT_EQ(log.count(u"A:load"_s), 0) << "A was loaded when the window appeared";
    EXPECT_TRUE(root->isViewLoaded());
}

TEST_F(NavigationTest, ScreensOffScreenHearNothingUntilTheirTabIsShown)
{
    tabs->setSelectedIndex(1);
    log.clear();
    auto *pushed = screen("B");
    // With tab 1 shown, the push only loads B. Its appearance hooks wait until tab 0 is shown, and
    // then B, not A, appears.
    nav->push(pushed, true);
    EXPECT_EQ(log, QStringList{u"B:load"_s});
    EXPECT_EQ(nav->topScreen(), pushed);
    tabs->setSelectedIndex(0);
    EXPECT_EQ(log, (QStringList{u"B:load"_s, u"T:willDisappear"_s, u"B:willAppear"_s,
                                u"T:didDisappear"_s, u"B:didAppear"_s}));
}

TEST_F(NavigationTest, TabBarIsHiddenWhileAScreenThatAsksForItIsPushed)
{
    root->setHidesBottomBarWhenPushed(true); // the root never hides the bar
    nav->push(screen("Plain"), false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    nav->pop(false);

    auto *editor = screen("Editor");
    editor->setHidesBottomBarWhenPushed(true);
    // Measured while the bar is shown; once the bar hides, the stack grows into its room.
    const int heightWithBar = nav->height();
    nav->push(editor, true);
    EXPECT_TRUE(tabs->isTabBarHidden());
    // Export does not ask to hide the bar, but the bar stays hidden because Editor is below it.
    nav->push(screen("Export"), false);
    EXPECT_TRUE(tabs->isTabBarHidden()) << "stays hidden above the screen that hid it";
    nav->pop(false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    ASSERT_TRUE(waitUntil([&] { return nav->height() > heightWithBar; }))
        << "the stack takes the bar's room";
    // Popping the editor itself brings the bar back at once.
    nav->pop(true);
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(NavigationTest, BarShowsTheTopScreensTitleButtonsAndBackButton)
{
    NavigationBar *bar = nav->navigationBar();
    EXPECT_EQ(bar->title(), u"Templates");
    EXPECT_EQ(bar->backButton(), nullptr);

    auto *editor = screen("Editor");
    int saves = 0;
    editor->navigationItem()->setTitle(QStringLiteral("Editor"));
    editor->navigationItem()->setRightBarButton(
        {.text = QStringLiteral("Save"), .handler = [&] { ++saves; }});
    nav->push(editor, false);
    EXPECT_EQ(bar->title(), u"Editor");
    ASSERT_NE(bar->backButton(), nullptr);
    // The back button names the screen below.
    EXPECT_TRUE(bar->backButton()->text().endsWith(u"Templates"));
    ASSERT_EQ(bar->rightButtons().size(), 1);
    bar->rightButtons().first()->click();
    EXPECT_EQ(saves, 1);

    editor->navigationItem()->setTitle(QStringLiteral("Card"));
    EXPECT_EQ(bar->title(), u"Card") << "the bar follows changes of the top item";
    editor->navigationItem()->setLeftBarButton({.text = QStringLiteral("Close")});
    EXPECT_EQ(bar->backButton(), nullptr) << "left buttons take the back button's place";
    ASSERT_EQ(bar->leftButtons().size(), 1);
    EXPECT_EQ(bar->leftButtons().first()->text(), u"Close");

    // Clearing the left buttons brings back the back button, and clicking it pops with a slide,
    // hence the wait for A:didAppear.
    editor->navigationItem()->setLeftBarButtons({});
    bar->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return log.endsWith(u"A:didAppear"_s); }));
    EXPECT_EQ(nav->topScreen(), root);
    EXPECT_EQ(bar->title(), u"Templates");
    EXPECT_TRUE(bar->rightButtons().isEmpty());
    EXPECT_EQ(bar->backButton(), nullptr);
}

TEST_F(NavigationTest, BackButtonFallsBackToBackOrHides)
{
    // A title this long makes the back button fall back to Back.
    root->navigationItem()->setTitle(QStringLiteral("A title far too long for a back button"));
    auto *pushed = screen("B");
    nav->push(pushed, false);
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
    EXPECT_TRUE(nav->navigationBar()->backButton()->text().endsWith(u"Back"));
    pushed->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);

    // Hiding the whole bar makes it invisible, separately from the back button.
    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->navigationBar()->isVisible());
}

TEST_F(NavigationTest, ScreensFindTheirContainers)
{
    auto *pushed = screen("B");
    nav->push(pushed, false);
    EXPECT_EQ(pushed->navigationController(), nav);
    EXPECT_EQ(pushed->tabBarController(), tabs);
    // The stack itself is not inside a navigation controller; T finds only the tab bar controller.
    EXPECT_EQ(nav->navigationController(), nullptr);
    EXPECT_EQ(tabScreen->navigationController(), nullptr);
    EXPECT_EQ(tabScreen->tabBarController(), tabs);
}
