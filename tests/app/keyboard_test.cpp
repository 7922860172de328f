#include "cards/card_store.h"
#include "cards/screens/card_list_model.h"
#include "cards/screens/my_cards_strip.h"
#include "catalog/screens/horizontal_cv_cell.h"
#include "catalog/screens/templates_vc.h"
#include "catalog/screens/vertical_cv_cell.h"
#include "editor/screens/canvas_viewport.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/edit_text_vc.h"
#include "editor/screens/editor_options_cv_cell.h"
#include "editor/screens/editor_vc.h"
#include "editor/screens/options_collection_view.h"
#include "editor/screens/text_options_vc.h"
#include "export/screens/export_vc.h"
#include "ui/corner_view.h"
#include "platform/screens/focus_follower.h"
#include "ui/rounded_corner_button.h"

#include "card_fixtures.h"
#include "launched_app.h"
#include "wait.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QListWidget>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

// A person at the keyboard: every key goes to the widget that has focus, as it would.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window takes keys";
    QTest::keyClick(target, key, modifiers);
    test::drainEvents();
}

void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Presses Tab (Shift+Tab) until `reached` holds, at most `presses` times.
template <typename Condition>
bool tabUntil(Condition reached, bool forward = true, int presses = 80)
{
    for (int i = 0; i < presses && !reached(); ++i)
        press(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    return reached();
}

bool hasFocus(const QWidget *widget)
{
    return widget && QApplication::focusWidget() == widget;
}

QWidget *activeWindowOf(test::LaunchedApp &app)
{
    QWidget *window = app.delegate->window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

TemplatesVC *templatesScreen(test::LaunchedApp &app)
{
    NavigationController *navigation = app.selectedNavigation();
    return navigation ? qobject_cast<TemplatesVC *>(navigation->topScreen()) : nullptr;
}

template <typename ScreenType>
ScreenType *waitForTop(test::LaunchedApp &app)
{
    ScreenType *found = nullptr;
    test::waitUntil([&] {
        NavigationController *navigation = app.selectedNavigation();
        found = navigation ? qobject_cast<ScreenType *>(navigation->topScreen()) : nullptr;
        return found != nullptr;
    });
    return found;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

QMessageBox *shownAlert(QWidget *window)
{
    for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

// A kept card with two texts, so Tab has somewhere to go on the canvas.
CardDocument twoTextCard(const QString &id)
{
    CardDocument document;
    document.id = id;
    document.title = u"Keys party"_s;
    document.created = document.modified = QDateTime::currentDateTimeUtc();
    document.card = test::captionCard(u"Sam turns 30"_s, Qt::black);
    CardElement second = document.card.elements.first();
    second.id = document.card.takeElementId();
    second.center = QPointF(187.5, 400);
    second.text = u"Saturday"_s;
    document.card.elements.append(second);
    return document;
}

QString selectedText(const EditorVC *editor)
{
    const StickerView *sticker = editor->selectedStickerView();
    const std::optional<quint64> id = editor->elementId(sticker);
    const CardElement *record = id ? editor->record(*id) : nullptr;
    return record && record->text ? *record->text : QString();
}

// The whole way from the keyboard alone: a kept card chosen in My Cards, its second text
// rewritten in the editor, the card saved as a picture from the export screen.
TEST(Keyboard, ACardIsOpenedEditedAndExportedWithKeysOnly)
{
    test::LaunchedApp app;
    CardStore store(app.services.cardsFolder());
    ASSERT_FALSE(store.save(twoTextCard(store.newId())));
    QWidget *window = activeWindowOf(app);
    ASSERT_NE(window, nullptr);
    TemplatesVC *templates = templatesScreen(app);
    ASSERT_NE(templates, nullptr);
    auto *strip = templates->findChild<MyCardsStrip *>(u"myCardsStrip"_s);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return strip->model()->rowCount() == 1; }));

    // My Cards comes before the template rows.
    ASSERT_TRUE(tabUntil([&] { return hasFocus(strip->listView()); }));
    ASSERT_FALSE(templates->rows().isEmpty());
    press(Qt::Key_Return);
    auto *editor = waitForTop<EditorVC>(app);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return editor->isTemplateLoaded(); }));

    // From the top bar Tab onto the canvas selects the first text, Tab again the second, and
    // Enter edits it.
    ASSERT_TRUE(tabUntil([&] { return hasFocus(editor->exportbtn()); }));
    press(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus(editor->canvasViewport()));
    EXPECT_EQ(selectedText(editor), u"Sam turns 30");
    press(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(editor->canvasViewport()));
    EXPECT_EQ(selectedText(editor), u"Saturday");
    press(Qt::Key_Return);
    auto *editText = qobject_cast<EditTextVC *>(editor->presentedScreen());
    ASSERT_NE(editText, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return hasFocus(editText->textView()); }));
    press(Qt::Key_A, Qt::ControlModifier);
    type(u"Sunday at noon"_s);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return editor->presentedScreen() == nullptr; }));
    EXPECT_EQ(editor->card().elements.at(1).text, std::optional<QString>(u"Sunday at noon"_s));
    // Focus is back on the canvas, the text still selected.
    EXPECT_TRUE(hasFocus(editor->canvasViewport()));
    EXPECT_EQ(selectedText(editor), u"Sunday at noon");

    // Back past the elements to the top bar, and on to the export screen.
    ASSERT_TRUE(tabUntil([&] { return hasFocus(editor->exportbtn()); }, false));
    press(Qt::Key_Return);
    auto *exporter = waitForTop<ExportVC>(app);
    ASSERT_NE(exporter, nullptr);
    const QString album = app.services.paths().picturesDir();
    ASSERT_TRUE(tabUntil([&] { return hasFocus(exporter->saveView()); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return shownAlert(window) != nullptr; }));
    const QStringList saved = filesUnder(album);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(QImage(saved.first()).isNull()) << saved.first().toStdString();
    // The alert's own Enter closes it.
    QTest::keyClick(shownAlert(window), Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return shownAlert(window) == nullptr; }));
}

// In the template rows Left and Right move along a strip and keep the current thumbnail in
// sight, Up and Down go from strip to strip, each keeping its place, and Enter opens the one
// that is current.
TEST(Keyboard, ArrowsMoveThroughTheTemplateStripsAndEnterOpensOne)
{
    test::LaunchedApp app;
    ASSERT_NE(activeWindowOf(app), nullptr);
    TemplatesVC *templates = templatesScreen(app);
    ASSERT_NE(templates, nullptr);
    ASSERT_GE(templates->rows().size(), 2);
    VerticalCVCell *first = templates->rows().at(0);
    VerticalCVCell *second = templates->rows().at(1);
    ASSERT_TRUE(test::waitUntil([&] { return first->cells().size() > 3 && !second->cells().isEmpty(); }));

    ASSERT_TRUE(tabUntil([&] { return hasFocus(first->focusTarget()); }));
    EXPECT_EQ(first->currentIndex(), 0);
    EXPECT_TRUE(first->cells().at(0)->isFocusRingShown());
    QList<int> reported;
    QObject::connect(first, &VerticalCVCell::currentIndexChanged,
                     [&](int index) { reported.append(index); });

    const int last = int(first->cells().size()) - 1;
    for (int i = 0; i < last + 2; ++i)
        press(Qt::Key_Right);
    EXPECT_EQ(first->currentIndex(), last) << "the strip stops at its end";
    press(Qt::Key_Left);
    EXPECT_EQ(first->currentIndex(), last - 1);
    press(Qt::Key_Home);
    press(Qt::Key_End);
    EXPECT_EQ(first->currentIndex(), last);
    QList<int> expected;
    for (int i = 1; i <= last; ++i)
        expected.append(i);
    expected << last - 1 << 0 << last;
    EXPECT_EQ(reported, expected);
    // The current thumbnail is in sight, and only it carries the ring.
    QWidget *viewport = first->horizontalCV()->viewport();
    const QRect seen(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const HorizontalCVCell *current = first->cells().at(last);
    EXPECT_TRUE(seen.contains(QRect(current->mapToGlobal(QPoint(0, 0)), current->size())));
    EXPECT_GT(first->horizontalCV()->horizontalScrollBar()->value(), 0);
    for (int i = 0; i < last; ++i)
        EXPECT_FALSE(first->cells().at(i)->isFocusRingShown()) << i;

    press(Qt::Key_Down);
    EXPECT_TRUE(hasFocus(second->focusTarget()));
    EXPECT_FALSE(current->isFocusRingShown()) << "the ring goes with the focus";
    press(Qt::Key_Right);
    EXPECT_EQ(second->currentIndex(), 1);
    press(Qt::Key_Up);
    EXPECT_TRUE(hasFocus(first->focusTarget()));
    EXPECT_EQ(first->currentIndex(), last) << "a strip keeps its place";

    press(Qt::Key_Down);
    press(Qt::Key_Return);
    auto *editor = waitForTop<EditorVC>(app);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->catName(), second->subCategory()->catName);
    EXPECT_EQ(editor->templateNumb(), 2);
}

// Tab goes through the card's elements bottom to top, then on to the panel of the selected one
// and the options bar; Shift+Tab comes back to the same element, and Escape deselects.
TEST(Keyboard, TabCyclesThroughTheCardsElementsAndEscapeDeselects)
{
    test::LaunchedApp app;
    CardStore store(app.services.cardsFolder());
    ASSERT_FALSE(store.save(twoTextCard(store.newId())));
    ASSERT_NE(activeWindowOf(app), nullptr);
    TemplatesVC *templates = templatesScreen(app);
    auto *strip = templates->findChild<MyCardsStrip *>(u"myCardsStrip"_s);
    ASSERT_TRUE(test::waitUntil([&] { return strip->model()->rowCount() == 1; }));
    ASSERT_TRUE(tabUntil([&] { return hasFocus(strip->listView()); }));
    press(Qt::Key_Return);
    auto *editor = waitForTop<EditorVC>(app);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return editor->isTemplateLoaded(); }));
    const QList<StickerView *> stickers = editor->stickerViews();
    ASSERT_EQ(stickers.size(), 2);

    ASSERT_TRUE(tabUntil([&] { return hasFocus(editor->exportbtn()); }));
    press(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus(editor->canvasViewport()));
    EXPECT_EQ(editor->selectedStickerView(), stickers[0]);
    press(Qt::Key_Tab);
    EXPECT_EQ(editor->selectedStickerView(), stickers[1]);
    // Past the last element focus moves on, into the text panel of the selected one.
    press(Qt::Key_Tab);
    EXPECT_FALSE(hasFocus(editor->canvasViewport()));
    EXPECT_TRUE(editor->textOptionsContainer()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(editor->selectedStickerView(), stickers[1]);
    // The panel's font list keeps its arrows: Right moves through the fonts, not the text.
    QAbstractItemView *fonts = editor->textOptionsVC()->textFontCV();
    // Its Font entry, pressed with Enter, shows the list.
    QWidget *fontEntry = editor->textOptionsVC()->optionsCV()->cell(0);
    ASSERT_TRUE(tabUntil([&] { return hasFocus(fontEntry); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(fonts->isVisibleTo(editor));
    ASSERT_TRUE(tabUntil([&] { return hasFocus(fonts); }, false));
    const QPointF at = editor->card().elements.at(1).center;
    const std::optional<FontSpec> font = editor->card().elements.at(1).font;
    const int row = fonts->currentIndex().row();
    press(Qt::Key_Right);
    EXPECT_EQ(fonts->currentIndex().row(), row + 1);
    EXPECT_EQ(editor->card().elements.at(1).center, at);
    // Enter takes the current font for the selected text.
    press(Qt::Key_Return);
    EXPECT_NE(editor->card().elements.at(1).font, font);
    // The options bar is reached from there.
    EXPECT_TRUE(tabUntil([&] {
        return editor->editorOptionsContainer()->isAncestorOf(QApplication::focusWidget());
    }));
    // Back onto the canvas: the element being worked on stays selected.
    ASSERT_TRUE(tabUntil([&] { return hasFocus(editor->canvasViewport()); }, false));
    EXPECT_EQ(editor->selectedStickerView(), stickers[1]);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectedStickerView(), stickers[0]);
    // The nudges still work while the canvas has focus.
    const QPointF before = editor->card().elements.at(0).center;
    press(Qt::Key_Right);
    EXPECT_EQ(editor->card().elements.at(0).center, before + QPointF(1, 0));

    press(Qt::Key_Escape);
    EXPECT_EQ(editor->selectedStickerView(), nullptr);
    EXPECT_TRUE(editor->textOptionsContainer()->isHidden());
    EXPECT_TRUE(hasFocus(editor->canvasViewport()));
    // Enter with nothing selected edits nothing.
    press(Qt::Key_Return);
    EXPECT_EQ(editor->presentedScreen(), nullptr);
}

} // namespace
