/*
 * Tests the text editing screen the editor presents on a double tap of a text sticker. A
 * parameterised suite puts each case's text into the view and saves. Empty or blank input must
 * leave the element unchanged, any other input must be kept exactly as typed with its font
 * refitted, and no save may leave an undo step. Other tests check that given line and paragraph
 * separators survive editing with keys typed after them, and that cancelling leaves the card as it
 * was.
 */
#include "editor_harness.h"

#include "editor/label_fitter.h"
#include "editor/screens/custom_label.h"
#include "platform/system/undo_manager.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// name labels the generated test, typed is placed in the text view, and changes says whether the
// saved element should differ from before.
struct SaveCase {
    const char *name;
    QString typed;
    bool changes;
};

class EditTextSave : public testing::TestWithParam<SaveCase> {};

TEST_P(EditTextSave, KeepsTheTextAsTypedUnlessItIsBlank)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 1);
    StickerView *text = nullptr;
    // Keeps the last sticker whose content is a CustomLabel, since each match overwrites the
    // previous one.
    for (StickerView *sticker : editor.stickerViews()) {
        if (qgraphicsitem_cast<CustomLabel *>(sticker->contentItem()))
            text = sticker;
    }
    ASSERT_NE(text, nullptr);
    // The id is taken before editing so the same record can be looked up after the save.
    const quint64 id = *editor.elementId(text);
    const CardElement before = *editor.record(id);

    editor.handleDoubleTap(text);
    auto *editText = qobject_cast<EditTextVC *>(editor.presentedScreen());
    ASSERT_NE(editText, nullptr);
    editText->textView()->setPlainText(GetParam().typed);
    editText->saveBtnPressed();
    // Saving closes the screen later, so the test waits until the editor presents nothing before
    // reading the record.
    EXPECT_TRUE(test::waitUntil([&] { return editor.presentedScreen() == nullptr; }));

    const CardElement &after = *editor.record(id);
    if (GetParam().changes) {
        EXPECT_EQ(after.text, GetParam().typed);
        CardElement refitted = after;
        LabelFitter::refit(refitted);
        // The saved font must equal what a fresh fit of the new words gives.
        EXPECT_EQ(after.font, refitted.font) << "refitted to the new words";
    } else {
        EXPECT_EQ(after, before);
    }
    // A save must leave nothing to undo, whether it changed the text or not.
    EXPECT_FALSE(editor.undoManagerDH()->canUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EditTextSave,
    testing::Values(SaveCase{"word", QStringLiteral("Party time"), true},
                    SaveCase{"blanksAroundKept", QStringLiteral(" word "), true},
                    SaveCase{"lineBreaksAreContent", QStringLiteral("\n\n"), true},
                    SaveCase{"longerText", QStringLiteral("One\nTwo\nThree lines here"), true},
                    SaveCase{"noBreakSpaceInside", QStringLiteral("Save\u00a0the date"), true},
                    SaveCase{"lineSeparator", QStringLiteral("Anna\u2028Ben"), true},
                    SaveCase{"empty", QString(), false},
                    SaveCase{"blanks", QStringLiteral("    "), false},
                    SaveCase{"blanksAndTabs", QStringLiteral(" \t \t"), false},
                    SaveCase{"noBreakSpace", QString(QChar(0x00a0)), false}),
    [](const testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

// Sends a press and then a release, as a keyboard does, so the view takes the key through its
// normal key handling.
void typeKey(QWidget *view, Qt::Key key, const QString &text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(view, &press);
    QCoreApplication::sendEvent(view, &release);
}

TEST(EditTextVC, SaveKeepsTheGivenSeparatorsAndWhatIsTypedAfterThem)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 1);
    StickerView *text = editor.stickerViews().last();
    ASSERT_TRUE(qgraphicsitem_cast<CustomLabel *>(text->contentItem()));
    // Mixes a no-break space, a paragraph separator, CRLF, a line separator, a lone CR and an LF.
    const QString given =
        QStringLiteral("Save\u00a0the date\u2029Anna\r\nand\u2028Ben\rat noon\n!");
    editor.handleTap(text);
    // The text is set through the editor first, so the edit screen opens with these separators
    // rather than the template's words.
    editor.updateSelectedText(given);

    editor.handleDoubleTap(text);
    auto *editText = qobject_cast<EditTextVC *>(editor.presentedScreen());
    ASSERT_NE(editText, nullptr);
    EXPECT_EQ(editText->typedText(), given);

    QPlainTextEdit *view = editText->textView();
    view->moveCursor(QTextCursor::End);
    typeKey(view, Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    typeKey(view, Qt::Key_X, QStringLiteral("x"));
    typeKey(view, Qt::Key_Return, QStringLiteral("\r"));
    typeKey(view, Qt::Key_Y, QStringLiteral("y"));
    // Enter in the middle of a paragraph the text came with.
    view->moveCursor(QTextCursor::Start);
    view->moveCursor(QTextCursor::NextBlock);
    view->moveCursor(QTextCursor::EndOfWord);
    // Return after "Anna" puts a bare \n in front of the CRLF the text came with, and the CRLF
    // itself is saved unchanged.
    typeKey(view, Qt::Key_Return, QStringLiteral("\r"));
    editText->saveBtnPressed();
    EXPECT_TRUE(test::waitUntil([&] { return editor.presentedScreen() == nullptr; }));

    EXPECT_EQ(editor.record(*editor.elementId(text))->text,
              QStringLiteral("Save\u00a0the date\u2029Anna\n\r\nand\u2028Ben\rat noon\n!"
                             "\u2028x\ny"));
}

TEST(EditTextVC, CancelLeavesTheTextAndCloses)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 1);
    StickerView *text = editor.stickerViews().last();
    const Card before = editor.card();
    editor.handleDoubleTap(text);
    auto *editText = qobject_cast<EditTextVC *>(editor.presentedScreen());
    ASSERT_NE(editText, nullptr);
    editText->textView()->setPlainText(QStringLiteral("Changed"));
    // Cancel drops the view's change, so the whole card must equal the copy taken before the
    // screen opened.
    editText->cancelBtnPressed();
    EXPECT_TRUE(test::waitUntil([&] { return editor.presentedScreen() == nullptr; }));
    EXPECT_EQ(editor.card(), before);
}

} // namespace
