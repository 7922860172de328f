/*
 * Opens each of the app's alerts, dialogs and presented sheets over a fresh window, presses keys
 * on them, and checks which answer each records and that each then closes. A table pairs an
 * opener, which routes the widget's outcome into Over::answer, with a key, its modifiers and the
 * expected answer. The loop builds a new Over for every case, waits for its window to become
 * active, opens the widget, sends the key through keyTarget and waits. A second test checks that a
 * modal EditTextVC keeps Tab inside itself and returns focus to its opener on Escape.
 */
#include "cards/screens/rename_card_dialog.h"
#include "editor/screens/edit_text_vc.h"
#include "platform/screens/dialog_share_sheet.h"
#include "platform/screens/dialog_store_review.h"
#include "platform/screens/message_box_alert_presenter.h"
#include "platform/screens/screen.h"
#include "platform/screens/window.h"
#include "platform/system/user_defaults.h"

#include "wait.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

// A window with a screen at its root for the dialogs and sheets to open over, and what they
// answered.
struct Over {
    // The root screen is installed and the window made key and visible here, so openers can
    // present over root straight away.
    Over()
    {
        root = new Screen;
        window.setRootScreen(root);
        window.makeKeyAndVisible();
    }

    // First, so it outlives the window whose sheets write it as they go.
    QString answer;
    // Holds the defaults file and the share folder, and removes both when the Over ends.
    QTemporaryDir home;
    Window window;
    Screen *root;
    // Declared after home, since this initializer reads home's path and members are built in
    // declaration order.
    UserDefaults defaults{home.path() + u"/defaults.ini"_s};
};

// The widget a key pressed now lands on: the focused control of what opened, else what opened.
QWidget *keyTarget(QWidget *opened)
{
    // A key sent to the focused control inside the dialog, such as its line edit, arrives the way
    // a real press would. If focus lies outside what opened, the key goes to the opened widget
    // itself.
    QWidget *focused = QApplication::focusWidget();
    return focused && (focused == opened || opened->isAncestorOf(focused)) ? focused : opened;
}

// Polls until a visible dialog appears with the given object name, or any visible dialog if the
// name is empty. The last match wins. Top-level widgets are searched first, then the children of
// the active window. Returns nullptr if the wait times out.
QDialog *openDialog(const QString &objectName = {})
{
    QDialog *found = nullptr;
    test::waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (dialog && dialog->isVisible()
                && (objectName.isEmpty() || dialog->objectName() == objectName))
                found = dialog;
        }
        if (!found) {
            for (QDialog *dialog : QApplication::activeWindow()
                                       ? QApplication::activeWindow()->findChildren<QDialog *>()
                                       : QList<QDialog *>()) {
                if (dialog->isVisible()
                    && (objectName.isEmpty() || dialog->objectName() == objectName))
                    found = dialog;
            }
        }
        return found != nullptr;
    });
    return found;
}

QWidget *alert(Over &over, QList<AlertAction> actions)
{
    // Static, so one presenter serves every alert case and outlives each Over.
    static MessageBoxAlertPresenter alerts;
    alerts.present(over.root, Alert{u"Delete"_s, u"Are you sure?"_s, std::move(actions)});
    return openDialog();
}

AlertAction answering(Over &over, const QString &title, AlertAction::Style style)
{
    // Captures over by reference and title by value, so the chosen action writes its own title as
    // the answer.
    return AlertAction{title, style, [&over, title] { over.answer = title; }};
}

QWidget *renameDialog(Over &over)
{
    auto *dialog = new RenameCardDialog(u"Sam turns 30"_s, over.root);
    // Accepted records "renamed"; any other result records "kept".
    QObject::connect(dialog, &QDialog::finished, [&over](int result) {
        over.answer = result == QDialog::Accepted ? u"renamed"_s : u"kept"_s;
    });
    // open() returns at once, so the test can go on and press keys on the dialog.
    dialog->open();
    return dialog;
}

QWidget *sheet(Over &over, Screen *screen, Screen::PresentationStyle style)
{
    // A sheet records "closed" only when the screen is destroyed, so dismissing it must delete the
    // screen, not just hide it.
    QObject::connect(screen, &QObject::destroyed, [&over] { over.answer = u"closed"_s; });
    over.root->present(screen, style, false);
    return screen;
}

// Every dialog and sheet of ours answers Enter with its default action and Escape by cancelling.
TEST(DialogKeys, EnterAnswersWithTheDefaultAndEscapeCancels)
{
    // The third case expects Enter to choose the Default action, Keep, even though Cancel is
    // listed first. The fourth expects Escape on a one-action alert to answer with that action,
    // OK.
    const struct {
        const char *name;
        std::function<QWidget *(Over &)> open;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString answer;
    } cases[] = {
        {"alert, Enter",
         [](Over &o) {
             return alert(o, {answering(o, u"Yes"_s, AlertAction::Style::Default),
                              answering(o, u"No"_s, AlertAction::Style::Cancel)});
         },
         Qt::Key_Return, Qt::NoModifier, u"Yes"_s},
        {"alert, Escape",
         [](Over &o) {
             return alert(o, {answering(o, u"Yes"_s, AlertAction::Style::Default),
                              answering(o, u"No"_s, AlertAction::Style::Cancel)});
         },
         Qt::Key_Escape, Qt::NoModifier, u"No"_s},
        {"alert with the cancelling action first, Enter",
         [](Over &o) {
             return alert(o, {answering(o, u"Cancel"_s, AlertAction::Style::Cancel),
                              answering(o, u"Delete"_s, AlertAction::Style::Destructive),
                              answering(o, u"Keep"_s, AlertAction::Style::Default)});
         },
         Qt::Key_Enter, Qt::KeypadModifier, u"Keep"_s},
        {"alert with one action, Escape",
         [](Over &o) { return alert(o, {answering(o, u"OK"_s, AlertAction::Style::Default)}); },
         Qt::Key_Escape, Qt::NoModifier, u"OK"_s},
        {"rename, Enter", renameDialog, Qt::Key_Return, Qt::NoModifier, u"renamed"_s},
        {"rename, Escape", renameDialog, Qt::Key_Escape, Qt::NoModifier, u"kept"_s},
        {"share sheet, Escape",
         [](Over &o) -> QWidget * {
             static DialogShareSheet shareSheet(o.home.path() + u"/Share"_s);
             shareSheet.present(o.root, ShareItem::plainText(u"Hello"_s), [&o](bool completed) {
                 o.answer = completed ? u"shared"_s : u"not shared"_s;
             });
             return openDialog(u"shareSheet"_s);
         },
         Qt::Key_Escape, Qt::NoModifier, u"not shared"_s},
        {"review prompt, Escape",
         [](Over &o) -> QWidget * {
             static std::unique_ptr<DialogStoreReview> review;
             // Recreated on every call, so the prompt reads this case's defaults file.
             review = std::make_unique<DialogStoreReview>(o.defaults, u"https://example.org"_s);
             review->requestReviewExplicitly(o.root);
             QDialog *dialog = openDialog(u"storeReviewPrompt"_s);
             // The answer is wired only when a dialog was found. Otherwise the test's null check
             // on the opened widget reports the case.
             if (dialog)
                 QObject::connect(dialog, &QDialog::rejected, [&o] { o.answer = u"not now"_s; });
             return dialog;
         },
         Qt::Key_Escape, Qt::NoModifier, u"not now"_s},
        {"edit text sheet, Escape",
         [](Over &o) { return sheet(o, new EditTextVC, Screen::PresentationStyle::Modal); },
         Qt::Key_Escape, Qt::NoModifier, u"closed"_s},
        {"edit text sheet, Ctrl+Enter",
         [](Over &o) { return sheet(o, new EditTextVC, Screen::PresentationStyle::Modal); },
         Qt::Key_Return, Qt::ControlModifier, u"closed"_s},
        {"any presented screen, Escape",
         [](Over &o) { return sheet(o, new Screen, Screen::PresentationStyle::FullScreen); },
         Qt::Key_Escape, Qt::NoModifier, u"closed"_s},
    };
    for (const auto &c : cases) {
        Over over;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&over.window)) << c.name;
        QWidget *opened = c.open(over);
        ASSERT_NE(opened, nullptr) << c.name;
        // The QPointer becomes null if the widget is deleted, so the final wait accepts either
        // deletion or hiding.
        const QPointer<QWidget> guard(opened);
        QTest::keyClick(keyTarget(opened), c.key, c.modifiers);
        EXPECT_TRUE(test::waitUntil([&] { return over.answer == c.answer; }))
            << c.name << ": answered " << over.answer.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return !guard || !guard->isVisible(); })) << c.name;
    }
}

// A sheet takes the keyboard when it opens, keeps Tab among its own controls, and gives focus
// back to the control that opened it when it goes.
TEST(DialogKeys, ASheetHoldsTabAndGivesFocusBack)
{
    Over over;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over.window));
    over.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&over.window));
    // The opener is a child of root and holds Tab focus before the sheet opens, so the test can
    // see focus return to it.
    auto *opener = new QPushButton(u"Open"_s, over.root);
    opener->show();
    opener->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(opener->hasFocus());

    auto *editText = new EditTextVC;
    over.root->present(editText, Screen::PresentationStyle::Modal, false);
    // Presenting must move focus into the sheet without any click.
    ASSERT_TRUE(test::waitUntil([&] { return editText->isAncestorOf(QApplication::focusWidget()); }));
    // Six Tab presses in a row must each leave focus inside the sheet.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(editText->isAncestorOf(QApplication::focusWidget())) << "Tab " << i;
    }
    // Escape dismisses the sheet, after which focus must be back on the opener.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return over.root->presentedScreen() == nullptr; }));
    EXPECT_TRUE(opener->hasFocus());
}

} // namespace
