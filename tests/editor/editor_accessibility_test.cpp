/*
 * Tests the editor's accessibility. After CanvasAccessible::install(), the canvas viewport exposes
 * a Background child followed by one child per sticker in stacking order, each given a role and
 * name by element kind. A press on a child selects it, and a press on the background clears the
 * selection. Palette swatches must each carry a distinct accessible name, and colorName must
 * describe colours on and off the palette, including an invalid colour.
 */
#include "editor/palette_colors.h"
#include "editor/screens/canvas_accessible.h"
#include "editor/screens/canvas_viewport.h"
#include "editor/screens/palette_view.h"
#include "platform/screens/sticker_view.h"

#include "editor_harness.h"

#include <QAccessible>
#include <QSet>

#include <gtest/gtest.h>

namespace velloria::test {
namespace {

TEST(EditorAccessibility, CanvasListsBackgroundThenElementsAndPressSelects)
{
    // Installed before the editor opens, so querying the viewport below yields the canvas
    // interface under test.
    CanvasAccessible::install();
    EditorHarness harness;
    EditorVC *editor = harness.openTemplate(QStringLiteral("Birthday"), 1);
    ASSERT_TRUE(waitUntil([&] { return !editor->stickerViews().isEmpty(); }));

    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(editor->canvasViewport());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->role(), QAccessible::Canvas);
    // One child more than the stickers: child 0 is the background, so sticker i is child i + 1.
    ASSERT_EQ(canvas->childCount(), editor->stickerViews().size() + 1);
    EXPECT_EQ(canvas->child(0)->text(QAccessible::Name), QStringLiteral("Background"));

    // Each element, in stacking order, says what it is and, for a text, what it says.
    for (int i = 0; i < editor->stickerViews().size(); ++i) {
        const CardElement *record = editor->record(*editor->elementId(editor->stickerViews()[i]));
        QAccessibleInterface *child = canvas->child(i + 1);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(canvas->indexOfChild(child), i + 1);
        EXPECT_EQ(child->parent(), canvas);
        if (record->kind == CardElement::Kind::Text) {
            EXPECT_EQ(child->role(), QAccessible::StaticText);
            EXPECT_EQ(child->text(QAccessible::Name),
                      QStringLiteral("Text: ") + record->text->simplified());
        } else {
            EXPECT_EQ(child->role(), QAccessible::Graphic);
            EXPECT_EQ(child->text(QAccessible::Name), QStringLiteral("Picture"));
        }
        EXPECT_TRUE(child->rect().isValid());
    }

    StickerView *last = editor->stickerViews().last();
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(last);
    // Querying the sticker directly must return the same interface as the canvas's last child, so
    // state seen through either agrees.
    ASSERT_EQ(element, canvas->child(canvas->childCount() - 1));
    EXPECT_FALSE(element->state().selected);
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Selection after the press is awaited rather than taken as immediate.
    ASSERT_TRUE(waitUntil([&] { return editor->selectedStickerView() == last; }));
    EXPECT_TRUE(element->state().selected);

    // Pressing the background clears the selection, as a tap beside every element does.
    canvas->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return editor->selectedStickerView() == nullptr; }));
    EXPECT_FALSE(element->state().selected);
}

TEST(EditorAccessibility, EverySwatchHasItsOwnName)
{
    PaletteView palette;
    QSet<QString> names;
    for (int row = 0; row < palette.count(); ++row) {
        const QString name = palette.item(row)->data(Qt::AccessibleTextRole).toString();
        EXPECT_FALSE(name.isEmpty()) << "swatch " << row;
        names.insert(name);
    }
    // As many distinct names as palette colours, so no two swatches share a name.
    EXPECT_EQ(names.size(), paletteColors().size());
    EXPECT_TRUE(names.contains(QStringLiteral("Red")));
    EXPECT_TRUE(names.contains(QStringLiteral("Dark blue")));
}

TEST(EditorAccessibility, ColoursOffThePaletteAreDescribed)
{
    const struct {
        QColor color;
        const char *name;
    } cases[] = {
        {QColor(190, 40, 19), "Red"},          // a swatch keeps its own name
        {QColor(26, 71, 102), "Dark blue"},
        {QColor(0, 0, 0), "Black"},
        {QColor(255, 255, 255), "White"},
        {QColor(128, 128, 128), "Grey"},
        {QColor(20, 20, 24), "Black"},
        {QColor(255, 0, 0), "Red"},
        {QColor(250, 5, 20), "Red"},           // hue just below 360 wraps to red
        {QColor(0, 200, 0), "Green"},
        {QColor(10, 30, 120), "Dark blue"},
        {QColor(200, 230, 255), "Light blue"},
        {QColor(255, 140, 0), "Orange"},
        {QColor(), "No colour"},
    };
    // Each row prints the colour's hex name on failure so failing rows can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(colorName(c.color), QString::fromUtf8(c.name)) << c.color.name().toStdString();
}

} // namespace
} // namespace velloria::test
