/*
 * Offers two helpers for tests that inspect the app's visible text. shownTexts collects every
 * string a person can read on the widgets currently on screen. tourScreens drives the running app
 * through its screens in order and calls a visitor at each named stop; a visitor can call
 * shownTexts with that name, so each text records the screen it was seen on. The tour's steps
 * depend on their order: every presented screen is dismissed before the next tab is chosen, and
 * the editor, export and guest list stops build on one another in the same navigation stack.
 */
#pragma once

#include "ai/screens/ai_assistants_vc.h"
#include "ai/screens/ai_writer_assistant_vc.h"
#include "countdown/screens/home_vc.h"
#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/editor_options_vc.h"
#include "editor/screens/editor_vc.h"
#include "editor/screens/options_collection_view.h"
#include "export/screens/export_vc.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/sticker_view.h"
#include "settings/screens/settings_vc.h"

#include "launched_app.h"
#include "wait.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>

#include <functional>

namespace velloria::test {

// One text a person can read (or hear) on a widget, and where it is.
struct ShownText {
    // The stop name passed to shownTexts, copied into each entry so texts from different screens
    // can be told apart.
    QString stop;
    QString where; // class and object name of the widget, and which of its texts
    QString text;
};

// Every text of the visible widgets of every visible window: labels, buttons, tab titles, window
// titles, placeholders, tool tips, accessible names and descriptions, list rows, combo box items
// and spin box affixes, and what the app writes into read-only fields. Typed text and a text
// edit's content are the person's, not the app's.
inline QList<ShownText> shownTexts(const QString &stop)
{
    QList<ShownText> texts;
    // Texts that are empty or only whitespace are dropped, so an unset tool tip adds nothing. For
    // example, a QPushButton named "share" showing "Share" gives the where "QPushButton#share
    // text" and the text "Share".
    const auto add = [&](const QWidget *widget, const char *what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.append({stop,
                          QString::fromLatin1(widget->metaObject()->className()) + u'#'
                              + widget->objectName() + u' ' + QLatin1StringView(what),
                          text});
    };
    // Only visible top-level windows are read, so a closed dialog whose widgets still exist
    // contributes nothing.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        add(window, "windowTitle", window->windowTitle());
        // findChildren returns descendants at every depth, and the window is put first so its own
        // tool tip and accessible texts are collected like any child's.
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            // isVisible is false when the widget or any of its ancestors is hidden, so the
            // contents of a hidden panel are skipped with it.
            if (!widget->isVisible())
                continue;
            add(widget, "toolTip", widget->toolTip());
            add(widget, "accessibleName", widget->accessibleName());
            add(widget, "accessibleDescription", widget->accessibleDescription());
            // Each widget gives the three common texts above plus at most one kind-specific set,
            // taken from the first cast that matches.
            if (auto *label = qobject_cast<QLabel *>(widget))
                add(widget, "text", label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                add(widget, "text", button->text());
            else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
                add(widget, "placeholder", line->placeholderText());
                // A read-only field holds text the app wrote, so its content counts; an editable
                // field's text is typing, and only its placeholder is kept.
                if (line->isReadOnly())
                    add(widget, "text", line->text());
            }
            else if (auto *edit = qobject_cast<QTextEdit *>(widget))
                add(widget, "placeholder", edit->placeholderText());
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
                add(widget, "placeholder", plain->placeholderText());
            else if (auto *group = qobject_cast<QGroupBox *>(widget))
                add(widget, "title", group->title());
            else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
                // Every item is collected, not only the current one, so items seen only in the
                // open list are included too.
                for (int i = 0; i < combo->count(); ++i)
                    add(widget, "item", combo->itemText(i));
            } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
                // Only the affixes and the special value text are collected; the number itself is
                // not app wording.
                add(widget, "prefix", spin->prefix());
                add(widget, "suffix", spin->suffix());
                add(widget, "specialValueText", spin->specialValueText());
            } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
                for (int i = 0; i < tabs->count(); ++i)
                    add(widget, "tab", tabs->tabText(i));
            } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
                // A view without a model is skipped. Only column 0 of top-level rows is read, so
                // tree children and further columns are not visited. Each row can give up to three
                // entries, and add drops the empty ones.
                if (const QAbstractItemModel *model = view->model()) {
                    for (int row = 0; row < model->rowCount(); ++row) {
                        const QModelIndex index = model->index(row, 0);
                        add(widget, "row", index.data(Qt::DisplayRole).toString());
                        add(widget, "row toolTip", index.data(Qt::ToolTipRole).toString());
                        add(widget, "row accessibleText",
                            index.data(Qt::AccessibleTextRole).toString());
                    }
                }
            }
        }
    }
    // Entries come in window order and then in findChildren order within each window.
    return texts;
}

// The app's screens in the order a person reaches them: each tab (and the writer's other segment
// and its prompt screen), adding a countdown, Preferences, then a template in the editor with its
// text, picture and background panels, the export screen with its list of formats, and the guest
// list. `visit` is called at each stop, with the stop's name, once the screen is up; a stop that
// cannot be reached fails the test and the tour goes on.
inline void tourScreens(LaunchedApp &app, const std::function<void(const QString &stop)> &visit)
{
    TabbarVC *tabbar = app.tabbar();
    ASSERT_NE(tabbar, nullptr);
    const QList<Screen *> tabs = tabbar->screens();
    for (int i = 0; i < tabs.size(); ++i) {
        // selectedNavigation reads the navigation controller of the tab that is current now, so it
        // has to be fetched after each setSelectedIndex.
        tabbar->setSelectedIndex(i);
        NavigationController *navigation = app.selectedNavigation();
        ASSERT_NE(navigation, nullptr);
        // The new tab's top screen is shown only once the switch has been processed. drainEvents
        // then runs the pending layout and paint work, so visit sees the settled widgets.
        ASSERT_TRUE(waitUntil([&] { return navigation->topScreen()->isVisible(); }));
        drainEvents();
        // Tab stops are named by index, so the first tab's stop is "tab 0".
        visit(QStringLiteral("tab %1").arg(i));

        Screen *top = navigation->topScreen();
        // The class of the tab's top screen decides its extra stops. A tab whose top is none of
        // these three classes gets only its "tab N" stop.
        if (auto *assistants = qobject_cast<AiAssistantsVC *>(top)) {
            // Segment 1 becomes the "wishes" stop. The tour goes back to segment 0 so that the
            // writer is the selected screen for the prompt stop.
            assistants->setSelectedIndex(1);
            drainEvents();
            visit(QStringLiteral("wishes"));
            assistants->setSelectedIndex(0);
            auto *writer = qobject_cast<AiWriterAssistantVC *>(assistants->selectedScreen());
            ASSERT_NE(writer, nullptr);
            // Selecting item 0 presents the prompt screen. The wait needs a presented screen that
            // is also visible, because it can be set before it is shown.
            writer->didSelectItem(0);
            ASSERT_TRUE(waitUntil([&] {
                return writer->presentedScreen() && writer->presentedScreen()->isVisible();
            }));
            drainEvents();
            visit(QStringLiteral("prompt"));
            // Dismissing here, before the loop selects the next tab, keeps this presented screen
            // from covering the next tab's stop.
            writer->dismiss(false);
            drainEvents();
        } else if (auto *home = qobject_cast<HomeVC *>(top)) {
            // The same pattern as the prompt: present, wait until visible, visit, then dismiss
            // before the next tab.
            home->addCounterBtnPressed();
            ASSERT_TRUE(waitUntil(
                [&] { return home->presentedScreen() && home->presentedScreen()->isVisible(); }));
            drainEvents();
            visit(QStringLiteral("add countdown"));
            home->dismiss(false);
            drainEvents();
        } else if (auto *settings = qobject_cast<SettingsVC *>(top)) {
            // Settings must carry exactly one right bar button, and its handler is called
            // directly, as a click would call it.
            const QList<BarButton> gear = settings->navigationItem()->rightBarButtons();
            ASSERT_EQ(gear.size(), 1);
            gear.first().handler();
            ASSERT_TRUE(waitUntil([&] {
                return settings->presentedScreen() && settings->presentedScreen()->isVisible();
            }));
            drainEvents();
            visit(QStringLiteral("preferences"));
            settings->dismiss(false);
            drainEvents();
        }
    }

    // openTemplate leaves the editor on top of the selected tab's stack, so the navigation is read
    // again only after the call.
    ASSERT_TRUE(app.delegate->openTemplate(QStringLiteral("Birthday"), 2));
    NavigationController *navigation = app.selectedNavigation();
    ASSERT_NE(navigation, nullptr);
    auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
    ASSERT_NE(editor, nullptr);
    // The panels need the stickers of the loaded template, and visit must see the editor drawn, so
    // both conditions are required.
    ASSERT_TRUE(waitUntil([&] { return editor->isTemplateLoaded() && editor->isVisible(); }));
    drainEvents();
    visit(QStringLiteral("editor"));
    // Returns the first sticker whose content item has the given type, or nullptr when none does;
    // stickers without content are skipped.
    const auto first = [&](int type) -> StickerView * {
        for (StickerView *sticker : editor->stickerViews()) {
            if (sticker->contentItem() && sticker->contentItem()->type() == type)
                return sticker;
        }
        return nullptr;
    };
    if (StickerView *text = first(CustomLabel::Type)) {
        // Tapping a sticker opens the panel for that kind of content. A missing text or picture
        // records a failure, but the tour goes on to the next stop.
        editor->handleTap(text);
        drainEvents();
        visit(QStringLiteral("text panel"));
    } else {
        ADD_FAILURE() << "the template has no text";
    }
    if (StickerView *picture = first(CustomImageView::Type)) {
        editor->handleTap(picture);
        drainEvents();
        visit(QStringLiteral("picture panel"));
    } else {
        ADD_FAILURE() << "the template has no picture";
    }
    // Selecting entry 2 of the options collection is what the tour visits as the background panel.
    editor->editorOptionsVC()->optionsCV()->select(2);
    drainEvents();
    visit(QStringLiteral("background panel"));

    // The export button pushes ExportVC onto the same stack. The first wait polls until the top
    // screen casts to ExportVC, and the second waits for it to be shown, which comes after it is
    // on top.
    editor->exportbtnPressed();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ExportVC *>(navigation->topScreen()); }));
    auto *exporter = qobject_cast<ExportVC *>(navigation->topScreen());
    ASSERT_TRUE(waitUntil([&] { return exporter->isVisible(); }));
    drainEvents();
    visit(QStringLiteral("export"));
    // The format list is closed again so that the guest list is reached from the plain export
    // screen.
    exporter->handleChooseFormatViewTap();
    drainEvents();
    visit(QStringLiteral("export formats"));
    exporter->closeBottomSheet();
    drainEvents();
    exporter->handleGuestListTap();
    // The guest list's class is not checked: any visible screen pushed over the export screen
    // counts as this stop.
    ASSERT_TRUE(waitUntil([&] {
        return navigation->topScreen() != exporter && navigation->topScreen()->isVisible();
    }));
    drainEvents();
    visit(QStringLiteral("guest list"));
}

} // namespace velloria::test
