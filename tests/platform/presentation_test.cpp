/*
 * Tests presenting one Screen over another inside a Window: the order of lifecycle hooks, where
 * the presented screen sits, and how dismissal cascades. RecordingScreens write their hooks into a
 * shared log. Presenting takes ownership, and removed screens go through deleteLater, so the tests
 * wait with waitUntilDeleted. A full-screen presentation hides the presenter and later shows it
 * again. A modal sheet leaves the presenter visible under a backdrop, with the sheet starting
 * SheetTopInset below the top.
 */
#include "platform/screens/presentation_container.h"
#include "platform/screens/screen.h"
#include "platform/screens/window.h"
#include "recording_screen.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;
using velloria::test::RecordingScreen;
using velloria::test::waitUntil;
using velloria::test::waitUntilDeleted;
using Style = Screen::PresentationStyle;

namespace {

class PresentationTest : public ::testing::Test {
protected:
    // Clearing the log after showing the window drops the root's own hooks, so each test sees only
    // the hooks it causes.
    void SetUp() override
    {
        root = new RecordingScreen(u"A"_s, &log);
        window.setRootScreen(root);
        window.makeKeyAndVisible();
        log.clear();
    }

    QStringList log;
    Window window;
    RecordingScreen *root = nullptr;
};

struct PresentCase {
    Style style;
    bool animated;
    QStringList presentHooks;
    QStringList dismissHooks;
};

// Full screen covers the presenter, which disappears; a sheet leaves it on screen.
const QList<PresentCase> PresentCases = {
    {Style::FullScreen, false,
     {u"P:load"_s, u"A:willDisappear"_s, u"P:willAppear"_s, u"A:didDisappear"_s, u"P:didAppear"_s},
     {u"P:willDisappear"_s, u"A:willAppear"_s, u"P:didDisappear"_s, u"A:didAppear"_s}},
    {Style::FullScreen, true,
     {u"P:load"_s, u"A:willDisappear"_s, u"P:willAppear"_s, u"A:didDisappear"_s, u"P:didAppear"_s},
     {u"P:willDisappear"_s, u"A:willAppear"_s, u"P:didDisappear"_s, u"A:didAppear"_s}},
    {Style::Modal, false,
     {u"P:load"_s, u"P:willAppear"_s, u"P:didAppear"_s},
     {u"P:willDisappear"_s, u"P:didDisappear"_s}},
    {Style::Modal, true,
     {u"P:load"_s, u"P:willAppear"_s, u"P:didAppear"_s},
     {u"P:willDisappear"_s, u"P:didDisappear"_s}},
};

} // namespace

TEST_F(PresentationTest, PresentAndDismissRunHooksThenCompletion)
{
    for (const PresentCase &c : PresentCases) {
        // Names the case in failure messages, since one body runs all four.
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(c.style == Style::Modal ? u"modal"_s : u"full screen"_s,
                              c.animated ? u"animated"_s : u"immediate"_s)
                         .toStdString());
        log.clear();
        QPointer<RecordingScreen> presented = new RecordingScreen(u"P"_s, &log);
        root->present(presented, c.style, c.animated, [&] { log.append(u"presented"_s); });
        EXPECT_EQ(root->presentedScreen(), presented);
        EXPECT_EQ(presented->presentingScreen(), root);
        // Without animation, the hooks and the completion all run before present returns. With
        // animation, the test waits for the completion.
        if (!c.animated) {
            EXPECT_EQ(log, c.presentHooks + QStringList{u"presented"_s});
        }
        ASSERT_TRUE(waitUntil([&] { return log.endsWith(u"presented"_s); }));
        EXPECT_EQ(log, c.presentHooks + QStringList{u"presented"_s});

        // It lies over the window: all of it, or a sheet below a top inset.
        EXPECT_EQ(presented->window(), &window);
        const QRect area = presented->geometry();
        // The top edge is 0 for full screen and SheetTopInset for a sheet. The bottom edge meets
        // the window's bottom in both cases.
        EXPECT_EQ(presented->mapTo(&window, QPoint(0, 0)).y(),
                  c.style == Style::FullScreen ? 0 : PresentationContainer::SheetTopInset);
        EXPECT_EQ(area.width(), window.width());
        EXPECT_EQ(presented->mapTo(&window, QPoint(0, area.height())).y(), window.height());

        log.clear();
        root->dismiss(c.animated, [&] { log.append(u"dismissed"_s); });
        // Dismissal ends with the presented screen deleted, which nulls the QPointer.
        ASSERT_TRUE(waitUntilDeleted(presented));
        EXPECT_EQ(log, c.dismissHooks + QStringList{u"dismissed"_s});
        EXPECT_EQ(root->presentedScreen(), nullptr);
    }
}

TEST_F(PresentationTest, DismissTakesDownThePresentedScreenAndWhatItPresents)
{
    QPointer<Screen> sheet = new RecordingScreen(u"S"_s, &log);
    QPointer<Screen> top = new RecordingScreen(u"T"_s, &log);
    root->present(sheet, Style::Modal, false);
    // Presentations nest: root presents the sheet, and the sheet presents top.
    sheet->present(top, Style::FullScreen, false);
    EXPECT_EQ(top->presentingScreen(), sheet);

    // A screen that presents nothing dismisses itself.
    top->dismiss(false);
    ASSERT_TRUE(waitUntilDeleted(top));
    EXPECT_EQ(sheet->presentedScreen(), nullptr);
    EXPECT_EQ(root->presentedScreen(), sheet);

    top = new RecordingScreen(u"T"_s, &log);
    sheet->present(top, Style::FullScreen, false);
    log.clear();
    // Dismissing from root removes both screens, not only the one root presented directly.
    root->dismiss(true);
    ASSERT_TRUE(waitUntilDeleted(sheet) && waitUntilDeleted(top));
    EXPECT_EQ(root->presentedScreen(), nullptr);
    // What the sheet presented leaves first, uncovering the sheet only for its own exit.
    EXPECT_EQ(log, (QStringList{u"T:willDisappear"_s, u"S:willAppear"_s, u"T:didDisappear"_s,
                                u"S:didAppear"_s, u"S:willDisappear"_s, u"S:didDisappear"_s}));
}

TEST_F(PresentationTest, ChildOfAPresentedScreenDismissesThatScreen)
{
    QPointer<Screen> presented = new Screen;
    auto *child = new RecordingScreen(u"C"_s, &log);
    child->setParent(presented);
    root->present(presented, Style::FullScreen, false);
    // A child inside a presented screen reports root as its presenter, and dismissing from the
    // child takes down the presented screen it sits in.
    EXPECT_EQ(child->presentingScreen(), root);
    child->dismiss(false);
    ASSERT_TRUE(waitUntilDeleted(presented));
}

TEST_F(PresentationTest, DismissWithNothingPresentedDoesNothing)
{
    bool ran = false;
    root->dismiss(false, [&] { ran = true; });
    // Running pending events gives any deferred completion a chance to run before checking that
    // none did.
    velloria::test::drainEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PresentationTest, SecondPresentationIsDroppedWhileOneIsShown)
{
    auto *first = new Screen;
    QPointer<Screen> second = new Screen;
    root->present(first, Style::Modal, false);
    root->present(second, Style::Modal, false);
    EXPECT_EQ(root->presentedScreen(), first);
    // The dropped screen is deleted anyway, so the caller must not keep using it.
    ASSERT_TRUE(waitUntilDeleted(second)) << "presenting took ownership";
}

TEST_F(PresentationTest, SheetBackdropKeepsClicksFromTheScreenBelow)
{
    auto *sheet = new Screen;
    root->present(sheet, Style::Modal, false);
    // A point in the gap above the sheet, which the overlay container covers.
    const QPoint backdrop(window.width() / 2, PresentationContainer::SheetTopInset / 2);
    EXPECT_TRUE(qobject_cast<PresentationContainer *>(window.childAt(backdrop)));

    // A presented screen deleted outright takes its overlay along.
    delete sheet;
    EXPECT_EQ(root->presentedScreen(), nullptr);
    // With the overlay gone, the same point hits the root screen again.
    EXPECT_EQ(window.childAt(backdrop), root);
}
