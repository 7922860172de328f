/*
 * Tests the card editor screen through a harness that opens the "Birthday" template. They cover
 * the first layout, selection by tap and by mouse, dragging and handle resizing, delete
 * confirmation and undo history, reset, double-tap text editing, the export snapshot and back
 * navigation. Each EditorVCTest case gets a fresh harness and editor from the fixture, plus one
 * text sticker and one image sticker found by content item type. Helpers list stickers showing
 * handles, strip element ids and search a grid for an empty canvas point. Two standalone tests
 * build a Card by hand to check CustomImageView and CustomLabel directly.
 */
#include "canvas_mouse.h"
#include "editor_harness.h"

#include "editor/card_painter.h"
#include "editor/label_fitter.h"
#include "editor/screens/background_image_view.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "platform/system/undo_manager.h"
#include "ui/rounded_corner_button.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace velloria;
using velloria::test::EditorHarness;

namespace {

const QColor Red(255, 0, 0);

// Returns the first sticker, in stickerViews() order, whose content item reports the given
// graphics item type, or null if none does.
StickerView *first(EditorVC &editor, int contentType)
{
    for (StickerView *sticker : editor.stickerViews()) {
        if (sticker->contentItem()->type() == contentType)
            return sticker;
    }
    return nullptr;
}

// Collects every sticker now showing editing handles, so tests can assert that only the selected
// one shows them, or that none does.
QList<StickerView *> withHandles(EditorVC &editor)
{
    QList<StickerView *> shown;
    for (StickerView *sticker : editor.stickerViews()) {
        if (sticker->editingHandlesShown())
            shown.append(sticker);
    }
    return shown;
}

// The elements without their ids, which a reload hands out afresh.
QList<CardElement> withoutIds(const Card &card)
{
    QList<CardElement> elements = card.elements;
    // Zeroing each id leaves the other fields untouched, so a card reloaded by reset can compare
    // equal to the loaded one.
    for (CardElement &element : elements)
        element.id = 0;
    return elements;
}

// A canvas point on no element.
std::optional<QPointF> emptyCanvasPoint(EditorVC &editor)
{
    // Scans a 10-unit grid from (5, 5), row by row, and returns the first point outside every
    // sticker frame grown by 15 on each side. It returns nullopt when the margins cover the whole
    // card.
    for (qreal y = 5; y < editor.card().canvasSize.height(); y += 10) {
        for (qreal x = 5; x < editor.card().canvasSize.width(); x += 10) {
            bool onSticker = false;
            for (StickerView *sticker : editor.stickerViews())
                onSticker = onSticker || sticker->frame().adjusted(-15, -15, 15, 15).contains(x, y);
            if (!onSticker)
                return QPointF(x, y);
        }
    }
    return std::nullopt;
}

// The fixture gives each test a fresh harness and editor. SetUp's asserts stop the test if the
// template fails to load or lacks a text or an image sticker.
class EditorVCTest : public testing::Test {
protected:
    void SetUp() override
    {
        editor = harness.openTemplate(QStringLiteral("Birthday"), 1);
        ASSERT_TRUE(editor->isTemplateLoaded());
        text = first(*editor, CustomLabel::Type);
        picture = first(*editor, CustomImageView::Type);
        ASSERT_TRUE(text && picture);
    }

    EditorHarness harness;
    EditorVC *editor = nullptr;
    StickerView *text = nullptr;
    StickerView *picture = nullptr;
};

TEST_F(EditorVCTest, OpensWithTheScreenSetUp)
{
    EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
    EXPECT_TRUE(editor->navigationController()->isNavigationBarHidden());
    EXPECT_EQ(editor->navigationItem()->title(), u"Editor");
    EXPECT_EQ(editor->exportbtn()->cornerRadius(), 5);
    // 530.25 / 375 is about 1.414, the same ratio the viewport check below expects.
    EXPECT_EQ(editor->mainView()->bounds(), QRectF(0, 0, 375, 530.25));
    // childItems() is in stacking order, so being first puts the background beneath every sticker.
    EXPECT_EQ(editor->mainView()->childItems().first(), editor->backgroundImageView());
    for (QWidget *container : {editor->shapesOptionsContainer(), editor->textOptionsContainer(),
                               editor->backgroundOptionsContainer()})
        EXPECT_FALSE(container->isVisible());
    EXPECT_TRUE(editor->editorOptionsContainer()->isVisible());
    // A fresh editor has nothing to undo, redo or reset.
    EXPECT_FALSE(editor->undoBtn()->isEnabled());
    EXPECT_FALSE(editor->redoBtn()->isEnabled());
    EXPECT_FALSE(editor->resetBtn()->isEnabled());
    // The canvas is shown whole, at the card's aspect ratio.
    const QRectF shown = editor->canvasViewport()->mapFromScene(editor->mainView()->bounds())
                             .boundingRect();
    EXPECT_NEAR(shown.height() / shown.width(), 1.414, 0.01);
    // The one-pixel margin absorbs rounding in toRect().
    EXPECT_TRUE(editor->canvasViewport()->rect().adjusted(-1, -1, 1, 1).contains(shown.toRect()));
}

TEST_F(EditorVCTest, SelectionShowsTheMatchingPanelAndHandlesOnlyOnTheSelected)
{
    editor->handleTap(text);
    EXPECT_EQ(withHandles(*editor), QList<StickerView *>{text});
    EXPECT_TRUE(editor->textOptionsContainer()->isVisible());
    EXPECT_FALSE(editor->shapesOptionsContainer()->isVisible());

    editor->handleTap(picture);
    EXPECT_EQ(withHandles(*editor), QList<StickerView *>{picture});
    EXPECT_TRUE(editor->shapesOptionsContainer()->isVisible());
    EXPECT_FALSE(editor->textOptionsContainer()->isVisible());
    EXPECT_FALSE(editor->backgroundOptionsContainer()->isVisible());
}

TEST_F(EditorVCTest, ClicksSelectDragAndTapTheEmptyCanvas)
{
    CanvasViewport *view = editor->canvasViewport();
    const QPointF centre = text->center();
    // A click at the sticker's centre selects it, and the text panel must follow.
    test::clickCanvas(view, centre);
    test::drainEvents();
    EXPECT_EQ(editor->selectedStickerView(), text);
    EXPECT_TRUE(editor->textOptionsContainer()->isVisible());

    // A drag is not recorded, but the card follows it.
    test::dragOnCanvas(view, centre, centre + QPointF(0, -40));
    const CardElement *record = editor->record(*editor->elementId(text));
    EXPECT_NEAR(record->center.y(), centre.y() - 40, 1.0);
    EXPECT_EQ(record->center, text->center());
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());

    const std::optional<QPointF> empty = emptyCanvasPoint(*editor);
    ASSERT_TRUE(empty);
    // A click at a point that no sticker frame covers clears the selection, the handles and the
    // text panel.
    test::clickCanvas(view, *empty);
    test::drainEvents();
    EXPECT_EQ(editor->selectedStickerView(), nullptr);
    EXPECT_TRUE(withHandles(*editor).isEmpty());
    EXPECT_FALSE(editor->textOptionsContainer()->isVisible());
}

TEST_F(EditorVCTest, ResizingFromTheHandleRefitsTheTextIntoTheRecord)
{
    editor->handleTap(text);
    const QRectF bounds = text->bounds();
    // Maps the point (w/2, h/2) in the sticker's own coordinates to the scene. Dragging it by (30,
    // 30) must make the sticker taller.
    const QPointF handle = text->mapToScene(QPointF(bounds.width() / 2, bounds.height() / 2));
    test::dragOnCanvas(editor->canvasViewport(), handle, handle + QPointF(30, 30));

    const CardElement &record = *editor->record(*editor->elementId(text));
    EXPECT_GT(record.size.height(), bounds.height());
    EXPECT_EQ(record.size, text->bounds().size());
    // Refitting a copy must leave its font unchanged. That shows the record already holds the font
    // fitted to the new size.
    CardElement refitted = record;
    LabelFitter::refit(refitted);
    EXPECT_EQ(record.font, refitted.font);
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());
}

TEST_F(EditorVCTest, DeleteAsksFirstCannotBeUndoneAndEarlierStepsStillReachTheElement)
{
    editor->handleTap(text);
    const quint64 id = *editor->elementId(text);
    const QColor original = *editor->record(id)->textColor;
    // This colour change is the one undoable step. The later undo and redo act on it.
    editor->changeTextColor(Red);
    const qsizetype count = editor->card().elements.size();

    editor->stickerViewDeleteButtonTap(text);
    const Alert alert = harness.alerts.last();
    EXPECT_EQ(alert.title, u"Delete");
    EXPECT_EQ(alert.message, u"Are you sure you want to delete?");
    ASSERT_EQ(alert.actions.size(), 2);
    EXPECT_EQ(alert.actions[0].title, u"Yes");
    EXPECT_EQ(alert.actions[0].style, AlertAction::Style::Default);
    EXPECT_EQ(alert.actions[1].title, u"No");
    EXPECT_EQ(alert.actions[1].style, AlertAction::Style::Cancel);

    // Tapping No must leave the element count as it was.
    ASSERT_TRUE(harness.alerts.tap(QStringLiteral("No")));
    test::drainEvents();
    EXPECT_EQ(editor->card().elements.size(), count);

    editor->stickerViewDeleteButtonTap(text);
    ASSERT_TRUE(harness.alerts.tap(QStringLiteral("Yes")));
    // The removal after Yes is awaited rather than checked at once.
    ASSERT_TRUE(test::waitUntil([&] { return editor->card().elements.size() == count - 1; }));
    EXPECT_EQ(editor->stickerView(id), nullptr);
    EXPECT_EQ(editor->selectedStickerView(), nullptr);
    EXPECT_FALSE(editor->textOptionsContainer()->isVisible());

    // The undo is the colour change's, acting on the deleted element; it does not come back.
    editor->undoBtnPressed();
    EXPECT_EQ(*editor->record(id)->textColor, original);
    EXPECT_EQ(editor->card().elements.size(), count - 1);
    EXPECT_EQ(editor->card().element(id), nullptr);
    EXPECT_FALSE(editor->undoBtn()->isEnabled());
    editor->redoBtnPressed();
    EXPECT_EQ(*editor->record(id)->textColor, Red);
}

TEST_F(EditorVCTest, ResetRestoresTheTemplateAndEmptiesTheHistory)
{
    // A copy of the card as loaded, to compare against after the edits are reset.
    const Card loaded = editor->card();
    editor->handleTap(text);
    editor->changeTextColor(Red);
    // The edits cover text colour, rotation, background, a confirmed delete and an undo, so reset
    // meets both undo and redo history.
    editor->applyTransform(picture, QTransform().rotate(45));
    editor->changeBackgroundColor(Red);
    editor->stickerViewDeleteButtonTap(text);
    harness.alerts.tap(QStringLiteral("Yes"));
    test::drainEvents();
    editor->undoBtnPressed();

    editor->resetBtnPressed();
    // Ids are stripped before comparing, because the reload gives the elements new ones.
    EXPECT_EQ(withoutIds(editor->card()), withoutIds(loaded));
    EXPECT_EQ(editor->card().background, loaded.background);
    EXPECT_EQ(editor->stickerViews().size(), loaded.elements.size());
    EXPECT_TRUE(editor->isTemplateLoaded());
    EXPECT_EQ(editor->selectedStickerView(), nullptr);
    EXPECT_FALSE(editor->undoManagerDH()->canUndo() || editor->undoManagerDH()->canRedo());
    EXPECT_FALSE(editor->undoBtn()->isEnabled());
    EXPECT_FALSE(editor->redoBtn()->isEnabled());
    EXPECT_FALSE(editor->resetBtn()->isEnabled());
    EXPECT_EQ(editor->mainView()->childItems().first(), editor->backgroundImageView());
}

TEST_F(EditorVCTest, DoubleTapOpensTheTextScreenOnlyForTexts)
{
    editor->handleDoubleTap(picture);
    EXPECT_EQ(editor->selectedStickerView(), picture);
    EXPECT_EQ(editor->presentedScreen(), nullptr);

    editor->handleDoubleTap(text);
    auto *editText = qobject_cast<EditTextVC *>(editor->presentedScreen());
    ASSERT_NE(editText, nullptr);
    const QString words = *editor->record(*editor->elementId(text))->text;
    EXPECT_EQ(editText->textForEdit(), words);
    EXPECT_EQ(editText->textView()->toPlainText(), words);
}

TEST_F(EditorVCTest, ExportSnapshotIsTheCardWithoutHandles)
{
    // 375 × 3 = 1125 and 530.25 × 3 = 1590.75, rounded to 1591: three times the canvas bounds.
    const QSize pixels(1125, 1591);
    // The canvas as the screen shows it, handles and all, at the snapshot's size.
    const auto renderCanvas = [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        editor->mainView()->scene()->render(&painter, QRectF(image.rect()),
                                            editor->mainView()->sceneBoundingRect(),
                                            Qt::IgnoreAspectRatio);
        return image;
    };
    // The largest difference over the four channels, from 0 to 255.
    const auto distance = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
    };
    editor->handleTap(text);
    const QImage shownWithHandles = renderCanvas();
    editor->deselectAll();
    const QImage plain = renderCanvas();
    QList<QPoint> handlePixels;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            // A difference over 64 marks a pixel that selection clearly changed, taken as a handle
            // pixel.
            if (distance(shownWithHandles.pixel(x, y), plain.pixel(x, y)) > 64)
                handlePixels.append(QPoint(x, y));
        }
    }
    // Fewer than 500 such pixels would make the snapshot comparison below too weak to mean
    // anything.
    ASSERT_GT(handlePixels.size(), 500) << "the selected text's handles are on the canvas";

    editor->handleTap(text);
    // Export must drop the selection before taking the snapshot.
    editor->exportbtnPressed();
    EXPECT_EQ(editor->selectedStickerView(), nullptr);
    EXPECT_TRUE(withHandles(*editor).isEmpty());
    // No "ExportVC" in this storyboard: nothing is pushed.
    EXPECT_EQ(editor->navigationController()->viewControllers().size(), 1);

    const QImage snapshot =
        editor->exportImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(snapshot.size(), pixels);
    qsizetype likeHandles = 0;
    for (const QPoint &p : handlePixels) {
        const QRgb shot = snapshot.pixel(p);
        // A snapshot pixel counts as handle-like when it is at least as close to the render with
        // handles as to the plain render.
        if (distance(shot, shownWithHandles.pixel(p)) <= distance(shot, plain.pixel(p)))
            ++likeHandles;
    }
    // Under 1% may look like handles. With 2000 handle pixels, for example, fewer than 20.
    EXPECT_LT(likeHandles, handlePixels.size() / 100);
}

TEST_F(EditorVCTest, BackPopsTheEditor)
{
    // Builds a separate navigation stack with its own root and pushes an EditorVC from the board
    // without animation.
    Screen *root = new Screen;
    auto *navigation = new NavigationController(root);
    harness.window.setRootScreen(navigation);
    auto *pushed = qobject_cast<EditorVC *>(harness.board.instantiate(QStringLiteral("EditorVC")));
    navigation->push(pushed, false);
    pushed->backBtnPressed();
    // The pop is awaited, and back must leave the root on top.
    EXPECT_TRUE(test::waitUntil([&] { return navigation->topScreen() == root; }));
}

TEST(CustomImageView, TintImageColorIsAbsentAtCreation)
{
    Card card;
    CardElement element;
    element.id = card.takeElementId();
    card.elements.append(element);
    // A default element with only an id is enough to build the view.
    CustomImageView view(&card, element.id);
    EXPECT_FALSE(view.tintImageColor().has_value());
}

TEST(CustomLabel, RefitsToEverySizeItIsGivenAndWritesTheRecord)
{
    Card card;
    CardElement element;
    element.id = card.takeElementId();
    element.kind = CardElement::Kind::Text;
    element.size = QSizeF(100, 40);
    element.text = QStringLiteral("Hi");
    element.font = FontSpec{QStringLiteral("OpenSans-Bold"), 12};
    card.elements.append(element);
    CustomLabel label(&card, element.id);

    // The label writes its fitted font into the card it was given, so results are read back
    // through card.elements[0].
    label.setContentSize(QSizeF(100, 40));
    const qreal fitted = card.elements[0].font->pointSize;
    // At 100 × 40 the 12-point start is grown, but never past the 40-unit height.
    EXPECT_GT(fitted, 12);
    EXPECT_LE(fitted, 40);
    label.setContentSize(QSizeF(100, 20));
    EXPECT_LE(card.elements[0].font->pointSize, 20);
    // Going back to 100 × 40 gives the same size as before. The fit therefore comes out the same
    // here whether it starts from 12 points or from the smaller font.
    label.setContentSize(QSizeF(100, 40));
    EXPECT_EQ(card.elements[0].font->pointSize, fitted);
}

} // namespace
