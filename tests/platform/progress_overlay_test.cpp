/*
 * Tests the static ProgressOverlay calls on a widget. show and hide are queued and take effect
 * only after the event loop runs. Repeated shows add a single overlay, and it sits over the widget
 * so clicks on the widget's controls land on the overlay. Calls for a widget deleted before they
 * run, or for null, must change nothing.
 */
#include "platform/screens/progress_overlay.h"

#include "wait.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using velloria::ProgressOverlay;
using velloria::test::drainEvents;

namespace {

class ProgressOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(300, 400);
        button = new QPushButton(QStringLiteral("Generate"), &view);
        // Placed so the button's centre is a point the overlay must cover.
        button->setGeometry(100, 180, 100, 40);
        view.show();
    }

    QWidget view;
    QPushButton *button = nullptr;
};

} // namespace

TEST_F(ProgressOverlayTest, ShowAndHideTakeEffectOnALaterTurn)
{
    ProgressOverlay::show(&view);
    EXPECT_FALSE(ProgressOverlay::isShown(&view));
    drainEvents();
    EXPECT_TRUE(ProgressOverlay::isShown(&view));

    ProgressOverlay::hide(&view);
    // hide is deferred as well, so the overlay still counts as shown until events are drained.
    EXPECT_TRUE(ProgressOverlay::isShown(&view));
    drainEvents();
    EXPECT_FALSE(ProgressOverlay::isShown(&view));
}

TEST_F(ProgressOverlayTest, OneOverlayCoversTheWidgetAndTakesItsInput)
{
    const auto childrenBefore = view.findChildren<QWidget *>().size();
    ProgressOverlay::show(&view);
    ProgressOverlay::show(&view);
    drainEvents();
    // Two shows add exactly one child widget.
    EXPECT_EQ(view.findChildren<QWidget *>().size(), childrenBefore + 1);
    EXPECT_NE(view.childAt(button->geometry().center()), button);

    ProgressOverlay::hide(&view);
    ProgressOverlay::hide(&view);
    drainEvents();
    EXPECT_FALSE(ProgressOverlay::isShown(&view));
    EXPECT_EQ(view.childAt(button->geometry().center()), button);
}

TEST_F(ProgressOverlayTest, CallsForAWidgetThatIsGoneDoNothing)
{
    // The view's own overlay, which calls for other widgets must leave alone.
    ProgressOverlay::show(&view);
    drainEvents();
    ASSERT_TRUE(ProgressOverlay::isShown(&view));
    // Snapshots of the view's children and the top-level window count, neither of which may
    // change.
    const auto viewChildren = view.findChildren<QWidget *>();
    const auto windows = QApplication::topLevelWidgets().size();

    // Shown for a widget deleted before the call ran.
    auto *doomed = new QWidget(&view);
    ProgressOverlay::show(doomed);
    delete doomed;
    drainEvents();

    // Hidden for a widget deleted before the call ran, while its overlay was up.
    auto *shown = new QWidget(&view);
    ProgressOverlay::show(shown);
    drainEvents();
    ASSERT_TRUE(ProgressOverlay::isShown(shown));
    // The hide is queued, then the widget is deleted before the queued call can run.
    ProgressOverlay::hide(shown);
    delete shown;
    drainEvents();

    ProgressOverlay::show(nullptr);
    ProgressOverlay::hide(nullptr);
    drainEvents();

    EXPECT_EQ(view.findChildren<QWidget *>(), viewChildren);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows) << "no overlay of its own window";
    EXPECT_TRUE(ProgressOverlay::isShown(&view));
    EXPECT_NE(view.childAt(button->geometry().center()), button);
}
