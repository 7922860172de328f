/*
 * Runs each history-recorded editing operation on an opened template through apply, undo and redo,
 * and compares the editor's whole card each time against an expected card built from a snapshot
 * taken before the change. Each Operation pairs the change with an `applied` function that edits a
 * copy of the snapshot into what the change must produce, plus an optional `undoneDiffers` for
 * changes whose undo does not give the snapshot back exactly. Along the way the test checks the
 * Undo, Redo and Reset buttons and the number of "updateValues" posts the harness counted. Further
 * tests cover selection rules, pictures that show nothing, two-step history and how a picture
 * paints after undo.
 */
#include "editor_harness.h"

#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "editor/label_fitter.h"
#include "platform/system/undo_manager.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// Walks the stickers in the editor's order and returns the first whose content item is a
// CustomLabel when `kind` is Text, or is not a CustomLabel for any other kind, so Image matches
// any non-label content; nullptr when none matches.
StickerView *firstWith(EditorVC &editor, CardElement::Kind kind)
{
    for (StickerView *sticker : editor.stickerViews()) {
        // True when the sticker's content casts to a CustomLabel; the cast yields nullptr for any
        // other item type.
        const bool text = qgraphicsitem_cast<CustomLabel *>(sticker->contentItem()) != nullptr;
        if (text == (kind == CardElement::Kind::Text))
            return sticker;
    }
    return nullptr;
}

// Looks the element up in the given card, not in the editor's, using the editor's id for the
// sticker; both the id and the element are dereferenced unchecked, so the sticker must belong to
// the editor and its id must exist in `card`.
CardElement &recordIn(Card &card, EditorVC &editor, StickerView *sticker)
{
    return *card.element(*editor.elementId(sticker));
}

// One recorded operation: what to select, the change, what it must do to the card, and how the
// card after an undo differs from the card before (the tint and background subtleties).
struct Operation {
    // Becomes the generated test's name suffix, so it must be unique and made only of letters,
    // digits and underscores.
    const char *name;
    // Which kind of sticker to tap before the change; nullopt for background changes, which run
    // with nothing selected.
    std::optional<CardElement::Kind> select;
    // When true, apply, undo and redo together must post "updateValues" three times; when false,
    // not at all.
    bool postsUpdateValues;
    std::function<void(EditorVC &, StickerView *)> apply;
    // Turns a copy of the card taken before the change into the card expected after it, and after
    // redo.
    std::function<void(Card &expected, EditorVC &, StickerView *)> applied;
    // Left empty when undo restores the earlier card exactly; the test checks whether it is set
    // before calling it.
    std::function<void(Card &expected, EditorVC &, StickerView *)> undoneDiffers = {};
};

// Shared so the change and its expectation use the same transform object and compare equal
// exactly.
const QTransform Rotated = QTransform().rotate(30);

const QList<Operation> Operations = {
    {"applyTransformOnText", CardElement::Kind::Text, true,
     [](EditorVC &e, StickerView *s) { e.applyTransform(s, Rotated); },
     [](Card &c, EditorVC &e, StickerView *s) { recordIn(c, e, s).transform = Rotated; }},
    {"applyTransformOnPicture", CardElement::Kind::Image, true,
     [](EditorVC &e, StickerView *s) { e.applyTransform(s, QTransform::fromScale(2, 2)); },
     [](Card &c, EditorVC &e, StickerView *s) {
         recordIn(c, e, s).transform = QTransform::fromScale(2, 2);
     }},
    {"changeTextColor", CardElement::Kind::Text, false,
     [](EditorVC &e, StickerView *) { e.changeTextColor(Red); },
     [](Card &c, EditorVC &e, StickerView *s) { recordIn(c, e, s).textColor = Red; }},
    {"changeTextFont", CardElement::Kind::Text, true,
     [](EditorVC &e, StickerView *) { e.changeTextFont(QStringLiteral("DejaVuSerif-Italic")); },
     // The label refits to its frame in the new family.
     [](Card &c, EditorVC &e, StickerView *s) {
         // Sets the new family first and then refits, so the expected point size is whatever
         // LabelFitter computes for that family in the label's frame.
         CardElement &text = recordIn(c, e, s);
         text.font->name = QStringLiteral("DejaVuSerif-Italic");
         LabelFitter::refit(text);
     }},
    {"changeTextOpacity", CardElement::Kind::Text, true,
     [](EditorVC &e, StickerView *s) { e.changeTextOpacity(s, 0.25f); },
     [](Card &c, EditorVC &e, StickerView *s) { recordIn(c, e, s).opacity = 0.25; }},
    {"changeShapeColor", CardElement::Kind::Image, false,
     [](EditorVC &e, StickerView *) { e.changeShapeColor(Red); },
     [](Card &c, EditorVC &e, StickerView *s) {
         // A shape colour both switches the picture to template rendering and stores the tint; the
         // expectation must set both fields.
         recordIn(c, e, s).picture.templateRendering = true;
         recordIn(c, e, s).tintColor = Red;
     },
     // The picture's own colours come back; the tint stays.
     [](Card &c, EditorVC &e, StickerView *s) { recordIn(c, e, s).tintColor = Red; }},
    {"changeShapeOpacity", CardElement::Kind::Image, false,
     [](EditorVC &e, StickerView *) { e.changeShapeOpacity(0.5f); },
     [](Card &c, EditorVC &e, StickerView *s) { recordIn(c, e, s).opacity = 0.5; }},
    {"changeBackgroundColor", std::nullopt, false,
     [](EditorVC &e, StickerView *) { e.changeBackgroundColor(Blue); },
     [](Card &c, EditorVC &, StickerView *) {
         // Setting a background colour also empties the background picture.
         c.background.color = Blue;
         c.background.picture = Picture();
     },
     // Only the colour comes back: the picture the change cleared stays cleared.
     [](Card &c, EditorVC &, StickerView *) { c.background.picture = Picture(); }},
    {"changeBackgroundPhoto", std::nullopt, false,
     [](EditorVC &e, StickerView *) {
         // A picture given only by name: no bitmap, template rendering off.
         e.changeBackgroundPhoto(Picture{QStringLiteral("bg_sunburst"), {}, false, {}});
     },
     [](Card &c, EditorVC &, StickerView *) {
         // A background photo leaves the card colour transparent and fills the card with the
         // picture in aspect-fill mode.
         c.background.color = QColor(Qt::transparent);
         c.background.picture = Picture{QStringLiteral("bg_sunburst"), {}, false, {}};
         c.background.contentMode = ContentMode::AspectFill;
     },
     // The picture comes back; the card colour stays clear.
     [](Card &c, EditorVC &, StickerView *) { c.background.color = QColor(Qt::transparent); }},
    {"setBackgroundImage", std::nullopt, false,
     [](EditorVC &e, StickerView *) {
         // An 8 by 8 bitmap filled green, built again at the expectation because the two lambdas
         // share no state; QImage equality compares pixel data, so two identical fills compare
         // equal.
         QImage photo(8, 8, QImage::Format_RGB32);
         photo.fill(Qt::green);
         e.setBackgroundImage(Picture{QString(), photo, false, {}});
     },
     [](Card &c, EditorVC &, StickerView *) {
         QImage photo(8, 8, QImage::Format_RGB32);
         photo.fill(Qt::green);
         c.background.picture = Picture{QString(), photo, false, {}};
     }},
};

class EditorHistory : public testing::TestWithParam<Operation> {};

TEST_P(EditorHistory, ApplyUndoRedo)
{
    // Each instantiation receives one entry of Operations.
    const Operation &op = GetParam();
    test::EditorHarness harness;
    // Birthday 3 has a background picture, pictures and texts.
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 3);
    // Stops here when the template failed to load, since every later expectation relies on its
    // elements.
    ASSERT_TRUE(editor.isTemplateLoaded());
    // Stays nullptr for background operations, which take no sticker.
    StickerView *sticker = op.select ? firstWith(editor, *op.select) : nullptr;
    if (op.select) {
        ASSERT_NE(sticker, nullptr);
        // Tapping selects the sticker, which the element operations require.
        editor.handleTap(sticker);
    }
    // Snapshot copied by value, so later changes to the editor's card leave it untouched.
    const Card before = editor.card();
    // Background operations clear or replace this picture; an empty one would let them pass
    // without proving anything.
    ASSERT_FALSE(before.background.picture.isEmpty());

    // The expected card is built from the snapshot after the change, so `applied` may read the
    // editor, for example its element ids.
    op.apply(editor, sticker);
    Card applied = before;
    op.applied(applied, editor, sticker);
    EXPECT_EQ(editor.card(), applied) << "apply";
    // One recorded step: undo and reset become available and nothing is left to redo.
    EXPECT_TRUE(editor.undoBtn()->isEnabled());
    EXPECT_TRUE(editor.resetBtn()->isEnabled());
    EXPECT_FALSE(editor.redoBtn()->isEnabled());

    // Undoing the only step empties the undo side, so Undo turns off and Redo turns on.
    editor.undoBtnPressed();
    Card undone = before;
    if (op.undoneDiffers)
        op.undoneDiffers(undone, editor, sticker);
    EXPECT_EQ(editor.card(), undone) << "undo";
    EXPECT_FALSE(editor.undoBtn()->isEnabled());
    EXPECT_TRUE(editor.redoBtn()->isEnabled());

    // Redo must give back exactly the applied card, not merely a similar one.
    editor.redoBtnPressed();
    EXPECT_EQ(editor.card(), applied) << "redo";
    EXPECT_TRUE(editor.undoBtn()->isEnabled());
    EXPECT_FALSE(editor.redoBtn()->isEnabled());

    // Summed over the three steps; for example changeTextFont posts three times, changeTextColor
    // never.
    EXPECT_EQ(harness.updateValuesPosts, op.postsUpdateValues ? 3 : 0);
}

// Each generated test is named by the operation's name, for example
// EditorHistory/ApplyUndoRedo/changeTextColor.
INSTANTIATE_TEST_SUITE_P(Operations, EditorHistory, testing::ValuesIn(Operations),
                         [](const testing::TestParamInfo<Operation> &info) {
                             return std::string(info.param.name);
                         });

// Every element operation called with no selection or with the wrong kind selected must leave the
// card as it was and record no history step.
TEST(EditorHistory, ElementOperationsNeedTheRightSelection)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 3);
    const Card before = editor.card();
    editor.changeTextColor(Red); // nothing selected
    editor.changeShapeOpacity(0.5f);
    editor.handleTap(firstWith(editor, CardElement::Kind::Image));
    editor.changeTextColor(Red); // a picture selected
    editor.changeTextFont(QStringLiteral("OpenSans"));
    // The image sticker is passed explicitly while a picture is selected; a text opacity change
    // still must not touch it.
    editor.changeTextOpacity(firstWith(editor, CardElement::Kind::Image), 0.5f);
    editor.handleTap(firstWith(editor, CardElement::Kind::Text));
    editor.changeShapeColor(Red); // a text selected
    EXPECT_EQ(editor.card(), before);
    // Checked on the undo manager itself, not only through the card, so an empty step recorded by
    // a skipped change would show up too.
    EXPECT_FALSE(editor.undoManagerDH()->canUndo());
}

// A picture whose art name resolves to no picture records no step when coloured, while shipped art
// in the same card does.
TEST(EditorHistory, ColouringAPictureThatShowsNothingRecordsNoStep)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("MissingArt"), 1);
    const QList<StickerView *> pictures = editor.stickerViews();
    // The rest of the test indexes both stickers, so the template must yield exactly two.
    ASSERT_EQ(pictures.size(), 2);
    const Card before = editor.card();

    editor.handleTap(pictures[0]); // its art name names no picture
    editor.changeShapeColor(Red);
    EXPECT_EQ(editor.card(), before);
    EXPECT_FALSE(editor.undoManagerDH()->canUndo());
    EXPECT_FALSE(editor.undoBtn()->isEnabled());

    // Shows that the first case was skipped because of that picture, not because shape colouring
    // fails in this card.
    editor.handleTap(pictures[1]); // shipped art, in the same card
    editor.changeShapeColor(Red);
    EXPECT_TRUE(editor.record(*editor.elementId(pictures[1]))->picture.templateRendering);
    EXPECT_TRUE(editor.undoBtn()->isEnabled());
}

// Two recorded colour steps undone one at a time, then redone once: redo reapplies the step undone
// last, which is the first change, Red.
TEST(EditorHistory, TwoColoursUndoneTwiceThenRedoneOnce)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 1);
    StickerView *text = firstWith(editor, CardElement::Kind::Text);
    editor.handleTap(text);
    const quint64 id = *editor.elementId(text);
    const QColor original = *editor.record(id)->textColor;

    editor.changeTextColor(Red);
    editor.changeTextColor(Blue);
    // Takes back Blue; Red is still applied and a step is now available to redo.
    editor.undoBtnPressed();
    EXPECT_TRUE(editor.redoBtn()->isEnabled());
    // Takes back Red as well, bringing back the colour the template had.
    editor.undoBtnPressed();
    EXPECT_EQ(*editor.record(id)->textColor, original);
    editor.redoBtnPressed();
    EXPECT_EQ(*editor.record(id)->textColor, Red);
}

TEST(EditorHistory, NeverTintedPictureShowsItsOwnColoursAfterUndo)
{
    test::EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 1);
    StickerView *picture = firstWith(editor, CardElement::Kind::Image);
    editor.handleTap(picture);
    // Paints only the picture's content item into a 200 by 200 transparent image, scaled from its
    // bounding rect; for example a 100 by 50 rect is drawn at 2 by 4.
    auto render = [&] {
        QImage image(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRectF bounds = picture->contentItem()->boundingRect();
        painter.scale(200 / bounds.width(), 200 / bounds.height());
        picture->contentItem()->paint(&painter, nullptr, nullptr);
        return image;
    };
    const QImage before = render();
    editor.changeShapeColor(Red);
    const QImage tinted = render();
    // The tint must visibly change the pixels; otherwise the check after undo would pass
    // trivially.
    EXPECT_NE(tinted, before);
    editor.undoBtnPressed();
    // After undo the picture paints exactly as before, its own colours with no tint left behind.
    EXPECT_EQ(render(), before);
}

} // namespace
