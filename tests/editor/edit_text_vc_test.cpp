#include "editor_harness.h"

#include "editor/label_fitter.h"
#include "editor/screens/custom_label.h"
#include "platform/system/undo_manager.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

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
    for (StickerView *sticker : editor.stickerViews()) {
        if (qgraphicsitem_cast<CustomLabel *>(sticker->contentItem()))
            text = sticker;
    }
    ASSERT_NE(text, nullptr);
    const quint64 id = *editor.elementId(text);
    const CardElement before = *editor.record(id);

    editor.handleDoubleTap(text);
    auto *editText = qobject_cast<EditTextVC *>(editor.presentedScreen());
    ASSERT_NE(editText, nullptr);
    editText->textView()->setPlainText(GetParam().typed);
    editText->saveBtnPressed();
    EXPECT_TRUE(test::waitUntil([&] { return editor.presentedScreen() == nullptr; }));

    const CardElement &after = *editor.record(id);
    if (GetParam().changes) {
        EXPECT_EQ(after.text, GetParam().typed);
        CardElement refitted = after;
        LabelFitter::refit(refitted);
        EXPECT_EQ(after.font, refitted.font) << "refitted to the new words";
    } else {
        EXPECT_EQ(after, before);
    }
    EXPECT_FALSE(editor.undoManagerDH()->canUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EditTextSave,
    testing::Values(SaveCase{"word", QStringLiteral("Party time"), true},
                    SaveCase{"blanksAroundKept", QStringLiteral(" word "), true},
                    SaveCase{"lineBreaksAreContent", QStringLiteral("\n\n"), true},
                    SaveCase{"longerText", QStringLiteral("One\nTwo\nThree lines here"), true},
                    SaveCase{"empty", QString(), false},
                    SaveCase{"blanks", QStringLiteral("    "), false},
                    SaveCase{"blanksAndTabs", QStringLiteral(" \t \t"), false},
                    SaveCase{"noBreakSpace", QString(QChar(0x00a0)), false}),
    [](const testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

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
    editText->cancelBtnPressed();
    EXPECT_TRUE(test::waitUntil([&] { return editor.presentedScreen() == nullptr; }));
    EXPECT_EQ(editor.card(), before);
}

} // namespace
