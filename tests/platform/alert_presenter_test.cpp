/*
 * Checks two alert presenters. MessageBoxAlertPresenter shows a QMessageBox over a window, and
 * RecordingAlertPresenter keeps a stack of alerts and lets a test tap a button by its title. The
 * fixture places a root Screen in a shown Window, so each box becomes a child of the window and
 * shownBox can find the visible one. Both presenters are expected to remove the alert first and
 * run the chosen handler on a later event-loop turn. If the widget the alert was shown over has
 * been deleted by then, they are expected to run nothing.
 */
#include "platform/screens/message_box_alert_presenter.h"

#include "platform/screens/screen.h"
#include "platform/screens/window.h"
#include "recording_alert_presenter.h"
#include "wait.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;
using velloria::test::drainEvents;
using velloria::test::RecordingAlertPresenter;
using velloria::test::waitUntil;

namespace {

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = new Screen;
        window.setRootScreen(screen);
        // The window is shown before each test, so a window-modal box has a visible parent.
        window.makeKeyAndVisible();
    }

    QMessageBox *shownBox() const
    {
        // Only the window's children are searched, and the first visible box wins. A box that has
        // closed may still exist as a child, hence the visibility check.
        for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Buttons are matched by their exact text. qobject_cast gives null for any button that is not
    // a QPushButton.
    QPushButton *button(QMessageBox *box, const QString &title) const
    {
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == title)
                return qobject_cast<QPushButton *>(b);
        }
        return nullptr;
    }

    // Yes has the Default style and No the Cancel style, which the box is expected to map to
    // AcceptRole and RejectRole. The no handler is empty unless one is given.
    Alert deleteQuestion(std::function<void()> yes, std::function<void()> no = {})
    {
        return {u"Delete"_s,
                u"Are you sure you want to delete?"_s,
                {{u"Yes"_s, AlertAction::Style::Default, std::move(yes)},
                 {u"No"_s, AlertAction::Style::Cancel, std::move(no)}}};
    }

    Window window;
    Screen *screen = nullptr;
};

} // namespace

TEST_F(AlertTest, MessageBoxIsWindowModalAndDoesNotBlock)
{
    MessageBoxAlertPresenter presenter;
    presenter.present(screen, deleteQuestion([] {}));
    // Reaching this line at all means present() did not wait for an answer.
    QMessageBox *box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(box->text().contains(u"Delete"));
    EXPECT_TRUE(box->informativeText().contains(u"Are you sure you want to delete?"));
    ASSERT_NE(button(box, u"Yes"_s), nullptr);
    ASSERT_NE(button(box, u"No"_s), nullptr);
    EXPECT_EQ(box->buttonRole(button(box, u"Yes"_s)), QMessageBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(button(box, u"No"_s)), QMessageBox::RejectRole);
}

TEST_F(AlertTest, MessageBoxClosesBeforeTheHandlerRuns)
{
    MessageBoxAlertPresenter presenter;
    int runs = 0;
    bool boxWasGone = false;
    presenter.present(screen, deleteQuestion([&] {
                          ++runs;
                          boxWasGone = shownBox() == nullptr;
                      }));
    QMessageBox *box = shownBox();
    ASSERT_NE(box, nullptr);
    // The click closes the box, but the handler must not run inside the click itself.
    button(box, u"Yes"_s)->click();
    EXPECT_EQ(runs, 0) << "the handler waits for a later turn";
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    EXPECT_TRUE(boxWasGone);
}

TEST_F(AlertTest, MessageBoxHandlerDoesNothingOnceItsWidgetIsGone)
{
    MessageBoxAlertPresenter presenter;
    auto *panel = new QWidget(screen);
    bool ran = false;
    presenter.present(panel, deleteQuestion([&] { ran = true; }));
    QMessageBox *box = shownBox();
    ASSERT_NE(box, nullptr);
    button(box, u"Yes"_s)->click();
    // The widget is deleted after the click but before the queued handler gets its turn, so the
    // handler must be dropped.
    delete panel;
    drainEvents();
    EXPECT_FALSE(ran);

    // Text that looks like markup is shown as typed.
    presenter.present(screen, {u"<b>x</b>"_s, u"a < b"_s, {{u"OK"_s}}});
    box = shownBox();
    ASSERT_NE(box, nullptr);
    // The angle brackets come back escaped as &lt; and &gt;, so the tags are shown as text rather
    // than applied.
    EXPECT_TRUE(box->text().contains(u"&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_TRUE(box->informativeText().contains(u"a &lt; b"));
}

TEST(RecordingAlertPresenter, TapRemovesTheAlertThenRunsItsHandlerLater)
{
    RecordingAlertPresenter alerts;
    QWidget over;
    QStringList ran;
    // An action given only a title and a handler takes the default style.
    alerts.present(&over, {u"Input"_s, u"Please input"_s, {{u"OK"_s, {}, [&] { ran << u"ok"_s; }}}});
    alerts.present(&over, {u"Delete"_s, {}, {{u"No"_s, AlertAction::Style::Cancel, [&] {
                                                  ran << u"no"_s;
                                              }}}});
    // Two alerts stack up, and last() returns the newest.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.last().title, u"Delete");
    EXPECT_EQ(alerts.presented().last().over, &over);

    // tap returns false for a title that no button has, and leaves the stack alone.
    EXPECT_FALSE(alerts.tap(u"Maybe"_s));
    EXPECT_TRUE(alerts.tap(u"No"_s));
    // The tapped alert leaves the stack at once, while its handler waits for drainEvents.
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(ran.isEmpty());
    drainEvents();
    EXPECT_EQ(ran, QStringList{u"no"_s});
    // Once the top alert is gone, the earlier one is on top again.
    EXPECT_EQ(alerts.last().title, u"Input");
}

TEST(RecordingAlertPresenter, TapAfterTheWidgetIsGoneRunsNothing)
{
    RecordingAlertPresenter alerts;
    auto *over = new QWidget;
    bool ran = false;
    alerts.present(over, {u"Error"_s, u"Please try again."_s, {{u"OK"_s, {}, [&] { ran = true; }}}});
    delete over;
    // The tap still succeeds and removes the alert even though its widget is gone; only the
    // handler is skipped.
    EXPECT_TRUE(alerts.tap(u"OK"_s));
    drainEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}
