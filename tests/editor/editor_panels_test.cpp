/*
 * Tests the editor's option panels and input paths: the options bar, the text, shape and
 * background panels, the colour and photo pickers, keyboard shortcuts and dropped files, plus
 * standalone rules for the palette, the Helvetica font alias and the JPEG size limit. PanelsTest
 * opens Birthday 1 with panel services built from a loopback server that answers every path with a
 * 30 by 30 PNG except Gradients/3.png, an ImageLoader caching in a temporary directory, user
 * defaults stored there too, and recording pickers the tests answer by hand. Requested paths are
 * collected under a mutex because the handler runs on server threads. Most tests act through panel
 * methods, then read the element's record, the buttons or the undo manager.
 */
#include "editor_harness.h"
#include "loopback_server.h"
#include "recording_color_picker.h"
#include "recording_photo_picker.h"
#include "test_images.h"

#include "editor/label_fitter.h"
#include "editor/palette_colors.h"
#include "editor/photo_import.h"
#include "editor/screens/background_options_vc.h"
#include "editor/screens/canvas_viewport.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/editor_options_cv_cell.h"
#include "editor/screens/editor_options_vc.h"
#include "editor/screens/move_controls_view.h"
#include "editor/screens/options_collection_view.h"
#include "editor/screens/palette_view.h"
#include "editor/screens/shape_options_vc.h"
#include "editor/screens/text_options_vc.h"
#include "platform/net/image_loader.h"
#include "platform/screens/progress_overlay.h"
#include "platform/system/font_resolver.h"
#include "platform/system/undo_manager.h"
#include "platform/system/user_defaults.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velloria;
using velloria::test::drainEvents;
using velloria::test::waitUntil;

namespace {

// Returns the names whose widgets are visible relative to their own parent, in argument order;
// isVisibleTo ignores whether the parent itself is shown, so this measures only the panel's own
// toggling.
QStringList visibleNames(std::initializer_list<std::pair<const char *, QWidget *>> controls)
{
    QStringList names;
    for (const auto &[name, widget] : controls) {
        if (widget->isVisibleTo(widget->parentWidget()))
            names.append(QString::fromLatin1(name));
    }
    return names;
}

// A picture of noise, which JPEG cannot shrink: about 3 bytes a pixel at quality 1.0.
QImage noise(const QSize &size)
{
    // Seeded with 7, so two calls with the same size give the same pixels and the same encoded
    // size, which the large-photo tests rely on.
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

class PanelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pattern matches every path; each path is recorded before the answer is chosen.
        server.get(R"(/(.*))", [this](const httplib::Request &request, httplib::Response &response) {
            {
                const QMutexLocker lock(&pathsMutex);
                requested.append(QString::fromStdString(request.path));
            }
            // Gradient row 2 requests 3.png, so this makes exactly that row's download fail with
            // 404.
            if (request.path.find("Gradients/3.png") != std::string::npos) {
                response.status = 404;
                return;
            }
            const QByteArray png = test::pngBytes(QColor(20, 120, 220), QSize(30, 30));
            response.set_content(png.toStdString(), "image/png");
        });
        ASSERT_TRUE(server.start());
        // The loader downloads through the harness's HttpClient and caches inside the temporary
        // directory.
        loader = std::make_unique<ImageLoader>(harness.http, dir.filePath(QStringLiteral("cache")));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        // Panel services are set inside the configure callback, before the editor is shown and
        // loads its template.
        editor = harness.open([this](EditorVC &e) {
            e.setCatName(QStringLiteral("Birthday"));
            e.setTemplateNumb(1);
            e.setPanelServices(EditorPanelServices{loader.get(), &colors, &photos, defaults.get(),
                                                   server.url(QStringLiteral("/")).toString()});
        });
        ASSERT_TRUE(editor->isTemplateLoaded());
        // Both panels must exist; later tests dereference them without checks.
        ASSERT_TRUE(editor->textOptionsVC() && editor->shapeOptionsVC());
    }

    // Matches by the content item's type, so callers pass CustomLabel::Type or
    // CustomImageView::Type.
    StickerView *first(int contentType) const
    {
        for (StickerView *sticker : editor->stickerViews()) {
            if (sticker->contentItem()->type() == contentType)
                return sticker;
        }
        return nullptr;
    }
    // Returns the editor's live record, so a reference taken here shows later changes; tests copy
    // it to keep a before-state.
    const CardElement &recordOf(StickerView *sticker) const
    {
        return *editor->record(*editor->elementId(sticker));
    }
    // Numbered names keep several photos in one test apart; the format doubles as the lower-case
    // extension, for example photo2.jpeg.
    QString photoFile(const QImage &image, const char *format = "PNG")
    {
        const QString path = dir.filePath(QStringLiteral("photo%1.%2")
                                              .arg(++photoCount)
                                              .arg(QString::fromLatin1(format).toLower()));
        QImageWriter writer(path, format);
        writer.setQuality(100);
        EXPECT_TRUE(writer.write(image));
        return path;
    }

    // Declared first so it is destroyed last, after every member that writes cache, defaults or
    // photo files into it.
    QTemporaryDir dir;
    test::LoopbackServer server;
    // Guards `requested` between the server threads and the test thread.
    QMutex pathsMutex;
    QStringList requested;
    test::EditorHarness harness;
    test::RecordingColorPicker colors;
    test::RecordingPhotoPicker photos;
    std::unique_ptr<ImageLoader> loader;
    std::unique_ptr<UserDefaults> defaults;
    EditorVC *editor = nullptr;
    int photoCount = 0;
};

TEST(PaletteColors, HasTheTwentyFourSwatchesInOrder)
{
    // Twelve light tints, then the dark shades of the same hues in the same order.
    const QList<QColor> swatches{
        {66, 193, 247}, {93, 17, 247},  {218, 64, 122}, {240, 127, 90}, {247, 199, 88},
        {149, 210, 107}, {121, 214, 249}, {142, 90, 247}, {232, 122, 164}, {244, 168, 139},
        {249, 217, 140}, {184, 226, 151}, {26, 71, 102},  {16, 0, 49},    {49, 2, 23},
        {81, 19, 7},    {79, 52, 10},   {33, 55, 17},   {36, 101, 144}, {31, 3, 108},
        {112, 3, 49},   {190, 40, 19},  {185, 122, 25}, {70, 124, 36},
    };
    // QList equality checks order as well as values, so swapped swatches fail.
    EXPECT_EQ(paletteColors(), swatches);
}

TEST(FontResolverAlias, HelveticaIsTheMetricCompatibleFaceByName)
{
    const std::optional<FontResolver::Face> face = FontResolver::face(QStringLiteral("Helvetica"));
    ASSERT_TRUE(face);
    // The alias resolves Helvetica to a face whose PostScript name is LiberationSans.
    EXPECT_EQ(face->postScriptName, u"LiberationSans");
    // The alias is a name of its own, not a silent fallback for anything unknown.
    EXPECT_FALSE(FontResolver::face(QStringLiteral("Helvetica Nowhere Grotesk")));
}

// The options bar's "Add Text" entry adds a default text at the canvas centre, selects it and
// shows the text panel, without recording a history step.
TEST_F(PanelsTest, OptionsBarAddsTextsAtTheCentreWithoutHistory)
{
    EditorOptionsVC *bar = editor->editorOptionsVC();
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->optionsCV()->count(), 3);
    EXPECT_EQ(bar->optionsCV()->cell(0)->optionNameLbl()->text(), u"Add Text");
    EXPECT_EQ(bar->optionsCV()->cell(1)->optionNameLbl()->text(), u"Gallery");
    EXPECT_FALSE(bar->optionsCV()->cell(0)->imageVieeOption()->pixmap().isNull());

    const int before = int(editor->stickerViews().size());
    // Selected twice: both new texts must land on the same centre rather than being offset from
    // one another.
    bar->optionsCV()->select(0);
    bar->optionsCV()->select(0);
    const QList<StickerView *> stickers = editor->stickerViews();
    ASSERT_EQ(stickers.size(), before + 2);
    StickerView *second = stickers.last();
    EXPECT_EQ(editor->selectedStickerView(), second);
    EXPECT_EQ(stickers[before]->center(), second->center());
    EXPECT_EQ(second->center(), editor->mainView()->bounds().center());
    const CardElement &text = recordOf(second);
    EXPECT_EQ(text.text, u"Double Tap To Edit");
    // The default text comes with a fixed 210 by 55 size and black colour; a point size above zero
    // shows its font was resolved and fitted.
    EXPECT_EQ(text.size, QSizeF(210, 55));
    EXPECT_EQ(text.textColor, QColor(Qt::black));
    EXPECT_GT(text.font->pointSize, 0) << "Helvetica resolves and the label fits it";
    EXPECT_TRUE(editor->textOptionsContainer()->isVisible());
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());
}

TEST_F(PanelsTest, BackgroundEntryShowsTheBackgroundPanelUntilTheNextSelection)
{
    editor->handleTap(first(CustomLabel::Type));
    // Row 2 is the background entry: it shows the background panel, hides the text panel and
    // clears the selection.
    editor->editorOptionsVC()->optionsCV()->select(2);
    EXPECT_TRUE(editor->backgroundOptionsContainer()->isVisible());
    EXPECT_FALSE(editor->textOptionsContainer()->isVisible());
    EXPECT_EQ(editor->selectedStickerView(), nullptr);
    editor->handleTap(first(CustomImageView::Type));
    // Tapping any sticker hides the background panel again.
    EXPECT_FALSE(editor->backgroundOptionsContainer()->isVisible());
}

TEST_F(PanelsTest, TextPaletteFontPickerAndOpacityGoThroughTheHistory)
{
    StickerView *sticker = first(CustomLabel::Type);
    editor->handleTap(sticker);
    TextOptionsVC *panel = editor->textOptionsVC();
    const CardElement before = recordOf(sticker);

    // Palette index 13 is the second dark shade, (16, 0, 49), in the swatch list above.
    panel->colorTapped(13);
    EXPECT_EQ(recordOf(sticker).textColor, QColor(16, 0, 49));

    panel->colorPickerBtnPressed();
    // The custom colour picker opens with black as its initial colour here.
    EXPECT_EQ(colors.lastInitial, QColor(Qt::black));
    // Choosing in the recording picker applies the colour and closes the picker.
    colors.select(QColor(1, 2, 3));
    EXPECT_EQ(recordOf(sticker).textColor, QColor(1, 2, 3));
    EXPECT_FALSE(colors.isOpen());

    const qsizetype row = panel->arrayOfFonts().indexOf(QStringLiteral("Liberation Serif"));
    ASSERT_GE(row, 0);
    panel->fontTapped(int(row));
    EXPECT_EQ(recordOf(sticker).font->name, u"Liberation Serif");
    EXPECT_EQ(panel->selectedFontIndex(), row);

    // The slider works in percent: 40 becomes an opacity of 0.4.
    panel->opacitySlider()->setValue(40);
    EXPECT_FLOAT_EQ(float(recordOf(sticker).opacity), 0.4f);

    // Four recorded steps to take back: palette colour, picker colour, font and opacity.
    for (int step = 0; step < 4; ++step)
        editor->undoBtnPressed();
    EXPECT_EQ(recordOf(sticker), before);
    // Undoing the font posts "updateValues", which brings the highlight back to the old family.
    const std::optional<FontResolver::Face> oldFace = FontResolver::face(before.font->name);
    ASSERT_TRUE(oldFace);
    EXPECT_EQ(panel->arrayOfFonts().value(panel->selectedFontIndex()), oldFace->family);
}

TEST_F(PanelsTest, TheFontListGlidesToTheCurrentFontAndStopsWithItCentred)
{
    StickerView *sticker = first(CustomLabel::Type);
    editor->handleTap(sticker);
    TextOptionsVC *panel = editor->textOptionsVC();
    panel->optionsCV()->select(0);
    QListWidget *list = panel->textFontCV();
    ASSERT_TRUE(list->isVisible());
    // A row that can sit in the middle of the list, away from the one highlighted now, whose
    // family the font resolver knows by that name (a family installed by two foundries is
    // listed as "Family [Foundry]").
    const QStringList fonts = panel->arrayOfFonts();
    const int count = int(fonts.size());
    ASSERT_GE(count, 8);
    // Looks for a candidate on the side of the list away from the current highlight.
    const bool fromTheEnd = panel->selectedFontIndex() < count / 2;
    int row = -1;
    // Starts three rows in from that end and stops at the middle; for example with 20 fonts and
    // the highlight at row 4 it tries rows 16, 15, 14 and so on, keeping the first whose name the
    // resolver maps to that same family.
    for (int step = 3; step < count / 2 && row < 0; ++step) {
        const int candidate = fromTheEnd ? count - 1 - step : step;
        const std::optional<FontResolver::Face> face = FontResolver::face(fonts[candidate]);
        if (face && face->family == fonts[candidate])
            row = candidate;
    }
    ASSERT_GE(row, 0);
    panel->fontTapped(row);

    QScrollBar *bar = list->horizontalScrollBar();
    QList<int> seen;
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [&seen](int value) { seen.append(value); });
    const int from = bar->value();
    // Refreshing starts the glide; the value must not change at once.
    panel->refreshFromSelection();
    EXPECT_EQ(bar->value(), from) << "no jump";
    const auto centred = [&] {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        return std::abs(cell.center().x() - list->viewport()->width() / 2) <= 1;
    };
    // Centred within a pixel of the viewport's middle, given up to three seconds.
    ASSERT_TRUE(waitUntil(centred, 3000)) << fonts[row].toStdString();
    // At least three distinct scroll values, all rising or all falling, show a glide in one
    // direction rather than a jump or a bounce.
    EXPECT_GE(seen.size(), 3) << "moved over time";
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend())
                || std::is_sorted(seen.crbegin(), seen.crend()))
        << "one way";
}

TEST_F(PanelsTest, AWiderFamilyIsFittedToTheFrameAndUndoGivesTheOldSizeBack)
{
    StickerView *sticker = first(CustomLabel::Type);
    editor->handleTap(sticker);
    TextOptionsVC *panel = editor->textOptionsVC();
    const CardElement before = recordOf(sticker);
    const qsizetype row = panel->arrayOfFonts().indexOf(QStringLiteral("DejaVu Sans Mono"));
    ASSERT_GE(row, 0);
    panel->fontTapped(int(row));
    // A wider monospaced family has to shrink to stay within the same frame.
    EXPECT_LT(recordOf(sticker).font->pointSize, before.font->pointSize);
    editor->undoBtnPressed();
    // Undo restores the whole record, point size included, not only the family name.
    EXPECT_EQ(recordOf(sticker), before);
}

// Fields go in as a rewritten text does: kept with the card and refitted, not recorded for undo,
// so an undo afterwards takes back the change before them and leaves the field.
TEST_F(PanelsTest, InsertFieldAppendsARememberedColumnAsAnUnrecordedTextEdit)
{
    StickerView *sticker = first(CustomLabel::Type);
    editor->handleTap(sticker);
    TextOptionsVC *panel = editor->textOptionsVC();
    // Disabled until the defaults hold guest-list columns; the tooltip says where to choose them.
    EXPECT_FALSE(panel->insertFieldBtn()->isEnabled());
    EXPECT_EQ(panel->insertFieldBtn()->toolTip(),
              u"Choose a guest list on the export screen first");

    defaults->setValue(QStringLiteral("guestListColumns"),
                       QStringList{QStringLiteral("Name"), QStringLiteral("Table & Seat")});
    // Tapped again so the panel rereads the defaults and builds its menu.
    editor->handleTap(sticker);
    ASSERT_TRUE(panel->insertFieldBtn()->isEnabled());
    const QList<QAction *> actions = panel->insertFieldMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    // The action shows "&&" because QAction text treats a single & as a mnemonic marker.
    EXPECT_EQ(actions[1]->text(), u"Table && Seat");

    const std::optional<QColor> colourBefore = recordOf(sticker).textColor;
    // A recorded colour step made before the fields, so undo has something older to take back.
    panel->colorTapped(13);
    const CardElement before = recordOf(sticker);
    int changes = 0;
    QObject::connect(editor, &EditorVC::cardChanged, editor, [&changes] { ++changes; });
    actions[0]->trigger();
    actions[1]->trigger();
    const CardElement &after = recordOf(sticker);
    // Each field is appended as a space followed by the column name in double braces.
    EXPECT_EQ(after.text, *before.text + QStringLiteral(" {{Name}} {{Table & Seat}}"));
    CardElement refitted = after;
    LabelFitter::refit(refitted);
    // The record's font must equal what refitting the longer text gives, which is smaller than
    // before.
    EXPECT_EQ(after.font, refitted.font) << "refitted to the longer text";
    EXPECT_LT(after.font->pointSize, before.font->pointSize);
    // One cardChanged per inserted field.
    EXPECT_EQ(changes, 2);

    // Undo takes back the colour step; the fields stay because they were never recorded, and
    // nothing remains to undo.
    editor->undoBtnPressed();
    EXPECT_EQ(recordOf(sticker).textColor, colourBefore);
    EXPECT_TRUE(recordOf(sticker).text->endsWith(u"{{Table & Seat}}"));
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());
}

TEST_F(PanelsTest, TextOptionsHideTheMoveButtonsForGood)
{
    editor->handleTap(first(CustomLabel::Type));
    TextOptionsVC *panel = editor->textOptionsVC();
    const auto shown = [panel] {
        return visibleNames({{"controls", panel->controlsView()},
                             {"fonts", panel->textFontCV()},
                             {"palette", panel->textColorCV()},
                             {"picker", panel->colorPickerImage()},
                             {"opacity", panel->opacitySlider()},
                             {"rotate", panel->rotateSlider()}});
    };
    // Right after selection only the move controls are visible.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("controls")});
    // Row 1 shows palette and picker; row 2 shows only the opacity slider.
    panel->optionsCV()->select(1);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("palette"), QStringLiteral("picker")}));
    panel->optionsCV()->select(2);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("opacity")});
    editor->handleTap(first(CustomLabel::Type));
    // A new selection hides every listed sub-control, including the move controls.
    EXPECT_EQ(shown(), QStringList{}) << "a new selection hides every sub-control";
}

TEST_F(PanelsTest, RotationsReadBackInTheHalfOpenRange)
{
    struct Case {
        int contentType;
        int degrees;
        int shown;
    };
    // A rotation past 180 reads back as its negative equivalent: 200 shows as 200 - 360 = -160,
    // for texts and pictures alike.
    for (const Case &c : {Case{CustomLabel::Type, 45, 45}, Case{CustomLabel::Type, 200, -160},
                          Case{CustomImageView::Type, 45, 45},
                          Case{CustomImageView::Type, 200, -160}}) {
        StickerView *sticker = first(c.contentType);
        editor->applyTransform(sticker, QTransform().rotate(c.degrees));
        editor->handleTap(sticker);
        QSlider *slider = c.contentType == CustomLabel::Type
            ? editor->textOptionsVC()->rotateSlider()
            : editor->shapeOptionsVC()->rotateSlider();
        EXPECT_EQ(slider->value(), c.shown) << c.degrees;
    }
}

TEST_F(PanelsTest, FourUpTapsMoveFourPointsUnrecorded)
{
    StickerView *sticker = first(CustomLabel::Type);
    // Rotated first, so the check shows that moves are in card coordinates, not along the
    // sticker's own rotated axes.
    editor->applyTransform(sticker, QTransform().rotate(30));
    editor->handleTap(sticker);
    // Clears the rotation step, so canUndo afterwards shows the taps themselves recorded nothing.
    editor->undoManagerDH()->removeAllActions();
    const CardElement before = recordOf(sticker);
    for (int tap = 0; tap < 4; ++tap)
        editor->textOptionsVC()->controlsView()->upBtn()->click();
    // Four one-point taps move the centre up by 4 while the transform keeps its rotation.
    EXPECT_EQ(recordOf(sticker).center, before.center - QPointF(0, 4));
    EXPECT_EQ(sticker->center(), before.center - QPointF(0, 4));
    EXPECT_EQ(recordOf(sticker).transform, before.transform);
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());
}

TEST_F(PanelsTest, ShapeOptionsColourRotateAndControls)
{
    StickerView *sticker = first(CustomImageView::Type);
    editor->handleTap(sticker);
    ShapeOptionsVC *panel = editor->shapeOptionsVC();
    ASSERT_EQ(panel->optionsCV()->cell(0)->optionNameLbl()->text(), u"Controlls");
    // Row 1 hides the move controls; row 0 shows them again and keeps palette and picker hidden.
    panel->optionsCV()->select(1);
    EXPECT_FALSE(panel->controlsView()->isVisibleTo(panel));
    panel->optionsCV()->select(0);
    EXPECT_TRUE(panel->controlsView()->isVisibleTo(panel));
    EXPECT_FALSE(panel->textColorCV()->isVisibleTo(panel));
    EXPECT_FALSE(panel->colorPickerImage()->isVisibleTo(panel));

    // A palette colour turns the picture into a silhouette of that colour.
    panel->colorTapped(13);
    EXPECT_TRUE(recordOf(sticker).picture.templateRendering);
    EXPECT_EQ(recordOf(sticker).tintColor, QColor(16, 0, 49));

    const QTransform before = recordOf(sticker).transform;
    // Setting the slider to 90 records one step that undo and redo move through exactly, within
    // 1e-9 of 90 degrees.
    panel->rotateSlider()->setValue(90);
    EXPECT_NEAR(recordOf(sticker).rotationDegrees(), 90, 1e-9);
    EXPECT_EQ(harness.updateValuesPosts, 0) << "the shape rotation is not announced";
    editor->undoBtnPressed();
    EXPECT_EQ(recordOf(sticker).transform, before);
    EXPECT_TRUE(editor->redoBtn()->isEnabled());
    editor->redoBtnPressed();
    EXPECT_NEAR(recordOf(sticker).rotationDegrees(), 90, 1e-9);

    const CardElement rotated = recordOf(sticker);
    // At its maximum the resize slider changes nothing in the record.
    panel->resizeSliderControl()->setValue(panel->resizeSliderControl()->maximum());
    EXPECT_EQ(recordOf(sticker), rotated);
}

TEST_F(PanelsTest, ATintedPictureStaysWhereItWasInTheWindow)
{
    // Painted as part of the whole window, where the canvas sits below the navigation bar, so
    // the painter carries the canvas's offset in the window.
    StickerView *sticker = first(CustomImageView::Type);
    const QImage before = harness.window.grab().toImage();
    editor->handleTap(sticker);
    editor->shapeOptionsVC()->colorTapped(13);
    // Deselected before grabbing so editing handles do not show up as changed pixels.
    editor->deselectAll();
    drainEvents();
    const QImage after = harness.window.grab().toImage();
    ASSERT_EQ(before.size(), after.size());

    CanvasViewport *view = editor->canvasViewport();
    // The sticker's scene rect mapped into the viewport, then moved to window coordinates by the
    // viewport's offset.
    const QRect inView = view->mapFromScene(sticker->sceneBoundingRect()).boundingRect();
    const QRect inWindow(view->viewport()->mapTo(&harness.window, inView.topLeft()), inView.size());
    // Only the canvas: the Undo button comes alive above it.
    const QRect canvas(view->viewport()->mapTo(&harness.window, QPoint(0, 0)),
                       view->viewport()->size());
    QRect changed;
    // Bounding box of every pixel that differs inside the canvas area.
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        for (int x = canvas.left(); x <= canvas.right(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(changed.isEmpty());
    // The changed pixels must stay within the picture's rect in the window, allowing two pixels
    // for antialiased edges.
    EXPECT_TRUE(inWindow.adjusted(-2, -2, 2, 2).contains(changed))
        << "changed " << changed.x() << "," << changed.y() << " " << changed.width() << "x"
        << changed.height() << ", picture at " << inWindow.x() << "," << inWindow.y() << " "
        << inWindow.width() << "x" << inWindow.height();
}

TEST_F(PanelsTest, BackgroundOptionIconsWearTheColourOfTheirNames)
{
    // Given as float components, so the label colour is compared to the exact converted value.
    const QColor teal = QColor::fromRgbF(0.0f, 0.7206591f, 0.6634949f);
    OptionsCollectionView *strip = editor->backgroundOptionsVC()->optionsCV();
    ASSERT_EQ(strip->count(), 4);
    for (int row = 0; row < strip->count(); ++row) {
        EditorOptionsCVCell *cell = strip->cell(row);
        SCOPED_TRACE(cell->optionNameLbl()->text().toStdString());
        EXPECT_EQ(cell->optionNameLbl()->palette().color(QPalette::WindowText), teal);
        const QImage icon = cell->imageVieeOption()->pixmap().toImage();
        // Edges are half covered; their colour, taken back from premultiplied alpha, may be a
        // step off.
        int covered = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                // Pixels less than half covered are skipped; only the covered ones must match teal
                // within 2 per channel.
                if (pixel.alpha() < 128)
                    continue;
                ++covered;
                EXPECT_LE(std::abs(pixel.red() - teal.red()), 2) << x << "," << y;
                EXPECT_LE(std::abs(pixel.green() - teal.green()), 2) << x << "," << y;
                EXPECT_LE(std::abs(pixel.blue() - teal.blue()), 2) << x << "," << y;
            }
        }
        // At least one covered pixel, so an empty icon cannot pass.
        EXPECT_GT(covered, 0);
    }
}

TEST_F(PanelsTest, AnUnreadableBackgroundPhotoChangesNothingAndSaysNothing)
{
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8 not a picture");
    }
    // A colour step first, so the check below compares a history that is not simply empty.
    editor->changeBackgroundColor(QColor(10, 20, 30));
    const Card before = editor->card();
    const bool couldUndo = editor->undoManagerDH()->canUndo();
    editor->showBackgroundOptions();
    // Row 3 opens the photo picker for the background.
    editor->backgroundOptionsVC()->optionsCV()->select(3);
    photos.pick(PickedPhoto{broken, std::nullopt});
    // Waits on the window's overlay for up to ten seconds, since decoding runs off the event loop.
    ASSERT_TRUE(waitUntil([this] { return !ProgressOverlay::isShown(editor->window()); }, 10000));
    drainEvents();
    // A broken background photo shows no alert, unlike the gallery, and leaves card and history as
    // they were.
    EXPECT_TRUE(harness.alerts.alerts().isEmpty());
    EXPECT_EQ(editor->card(), before);
    EXPECT_EQ(editor->undoManagerDH()->canUndo(), couldUndo);
}

TEST_F(PanelsTest, GradientAndGeneralPicturesComeFromTheirAddresses)
{
    BackgroundOptionsVC *panel = editor->backgroundOptionsVC();
    // Row indexes map to 1-based file names: gradient 0 requests Gradients/1.png and general 9
    // requests General/10.png.
    panel->gradientTapped(0);
    ASSERT_TRUE(waitUntil([this] { return !editor->card().background.picture.isEmpty(); }));
    panel->generalTapped(9);
    ASSERT_TRUE(waitUntil([this] {
        // Locked because the server threads append to this list.
        const QMutexLocker lock(&pathsMutex);
        return requested.size() >= 2;
    }));
    const QMutexLocker lock(&pathsMutex);
    EXPECT_TRUE(requested.contains(u"/TemplatesBrimwellAssets/Backgrounds/Gradients/1.png"));
    EXPECT_TRUE(requested.contains(u"/TemplatesBrimwellAssets/Backgrounds/General/10.png"));
}

TEST_F(PanelsTest, PaletteColourRemovesThePictureAndOneUndoRestoresOnlyTheColour)
{
    // By the third step the picture set by the second is already cleared, so the palette tap
    // replaces only a colour.
    editor->changeBackgroundColor(QColor(10, 20, 30));
    editor->changeBackgroundPhoto(Picture{QString(), noise(QSize(8, 8)), false, {}});
    editor->changeBackgroundColor(QColor(40, 50, 60));
    editor->backgroundOptionsVC()->colorTapped(0);
    EXPECT_TRUE(editor->card().background.picture.isEmpty());
    EXPECT_EQ(editor->card().background.color, paletteColors()[0]);
    // One undo brings back (40, 50, 60); the picture the photo step set stays gone.
    editor->undoBtnPressed();
    EXPECT_EQ(editor->card().background.color, QColor(40, 50, 60));
    EXPECT_TRUE(editor->card().background.picture.isEmpty());
}

TEST_F(PanelsTest, FailedDownloadClearsThePictureWithoutAHistoryStep)
{
    editor->changeBackgroundPhoto(Picture{QString(), noise(QSize(8, 8)), false, {}});
    const QColor color = *editor->card().background.color;
    // History cleared so canUndo afterwards shows the failed download added no step.
    editor->undoManagerDH()->removeAllActions();
    // Row 2 requests 3.png, which the server answers with 404; the picture is cleared and the
    // colour kept.
    editor->backgroundOptionsVC()->gradientTapped(2); // answered 404
    ASSERT_TRUE(waitUntil([this] { return editor->card().background.picture.isEmpty(); }));
    EXPECT_EQ(editor->card().background.color, color);
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());
}

TEST_F(PanelsTest, GradientThumbnailsLoadWhenTheListIsShown)
{
    BackgroundOptionsVC *panel = editor->backgroundOptionsVC();
    editor->showBackgroundOptions();
    panel->optionsCV()->select(1);
    EXPECT_TRUE(panel->gradientCV()->isVisibleTo(panel));
    EXPECT_FALSE(panel->bgColorCV()->isVisibleTo(panel));
    ASSERT_TRUE(waitUntil([panel] {
        // Thumbnails are kept as a QImage under Qt::UserRole + 1; row 13 filling in shows the list
        // loaded.
        return !panel->gradientCV()->item(13)->data(Qt::UserRole + 1).value<QImage>().isNull();
    }));
    // The failed one stays empty.
    EXPECT_TRUE(panel->gradientCV()->item(2)->data(Qt::UserRole + 1).value<QImage>().isNull());
}

TEST(PhotoImportRule, SevenMillionBytesIsTheLargestAccepted)
{
    struct Case {
        qint64 bytes;
        bool accepted;
    };
    // The limit is decimal: 7,000,000 bytes pass, one more fails, and 7 MiB, 7,340,032 bytes,
    // fails.
    for (const Case &c : {Case{6'999'999, true}, Case{7'000'000, true}, Case{7'000'001, false},
                          Case{7 * 1024 * 1024, false}})
        EXPECT_EQ(PhotoImport::acceptsJpegBytes(c.bytes), c.accepted) << c.bytes;

    // The measure is the real encoder's output at quality 1.0.
    const QImage image = noise(QSize(64, 48));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(image));
    // jpegBytes must match the size Qt's JPEG writer produces at quality 100 for the same image.
    EXPECT_EQ(PhotoImport::jpegBytes(image), encoded.size());
}

TEST_F(PanelsTest, GalleryAddsAPickedPhotoAsASelectedPicture)
{
    const QString path = photoFile(noise(QSize(40, 30)));
    const int before = int(editor->stickerViews().size());
    // Row 1 of the options bar opens the gallery; editing stays off while isPhotoEditigOn is
    // unset.
    editor->editorOptionsVC()->optionsCV()->select(1);
    EXPECT_FALSE(photos.lastAllowsEditing) << "isPhotoEditigOn is unset";
    photos.pick(PickedPhoto{path, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return editor->stickerViews().size() == before + 1; }));
    StickerView *added = editor->stickerViews().last();
    EXPECT_EQ(editor->selectedStickerView(), added);
    // A gallery photo is placed as a 150 by 150 sticker at the centre; its bitmap keeps the
    // photo's own 40 by 30.
    EXPECT_EQ(recordOf(added).size, QSizeF(150, 150));
    EXPECT_EQ(recordOf(added).center, editor->mainView()->bounds().center());
    EXPECT_EQ(recordOf(added).picture.bitmap.size(), QSize(40, 30));
    EXPECT_TRUE(editor->shapesOptionsContainer()->isVisible());
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());
    EXPECT_TRUE(waitUntil([this] { return !ProgressOverlay::isShown(editor); }));
}

TEST_F(PanelsTest, GalleryCropsWhenEditingIsOn)
{
    // With the setting on, the picker allows editing and the bitmap takes the crop, 10 by 20 here.
    defaults->setValue(QStringLiteral("isPhotoEditigOn"), true);
    const QString path = photoFile(noise(QSize(40, 30)));
    editor->openGallery();
    EXPECT_TRUE(photos.lastAllowsEditing);
    photos.pick(PickedPhoto{path, QRect(5, 5, 10, 20)});
    ASSERT_TRUE(waitUntil([this] {
        StickerView *selected = editor->selectedStickerView();
        return selected && selected->contentItem()->type() == CustomImageView::Type
            && recordOf(selected).picture.bitmap.size() == QSize(10, 20);
    }));
}

TEST_F(PanelsTest, GalleryRejectsLargeAndUnreadablePhotosWithTheAlert)
{
    const QString large = photoFile(noise(QSize(2400, 1600)));
    // Encodes a second noise image of the same size; the fixed seed makes it the same picture as
    // the file.
    ASSERT_GT(*PhotoImport::jpegBytes(noise(QSize(2400, 1600))), PhotoImport::MaxJpegBytes);
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8 not a picture");
    }
    const int before = int(editor->stickerViews().size());
    // An over-limit photo and an unreadable file both get the same size alert, and neither adds a
    // sticker.
    for (const QString &path : {large, broken}) {
        editor->openGallery();
        photos.pick(PickedPhoto{path, std::nullopt});
        ASSERT_TRUE(waitUntil([this] { return !harness.alerts.alerts().isEmpty(); })) << path.toStdString();
        EXPECT_EQ(harness.alerts.last().title, u"Error");
        EXPECT_EQ(harness.alerts.last().message, u"Choose image which is less then 7MB");
        ASSERT_TRUE(harness.alerts.tap(QStringLiteral("OK")));
        EXPECT_EQ(editor->stickerViews().size(), before);
    }
}

TEST_F(PanelsTest, NoAlbumMeansGalleryDoesNothing)
{
    // With no album available neither the gallery nor the background photo entry asks the picker
    // for anything.
    photos.available = false;
    editor->openGallery();
    editor->backgroundOptionsVC()->bgImagePressed();
    EXPECT_EQ(photos.requests, 0);
}

TEST_F(PanelsTest, LargePhotoBecomesTheBackgroundScaledDown)
{
    // Over 20 MB on disk; background photos have no size rule.
    const QString path = photoFile(noise(QSize(7200, 1500)), "JPEG");
    ASSERT_GT(QFileInfo(path).size(), 20'000'000);
    editor->showBackgroundOptions();
    editor->backgroundOptionsVC()->optionsCV()->select(3);
    photos.pick(PickedPhoto{path, std::nullopt});
    // Up to twenty seconds, since decoding and scaling this photo is slow.
    ASSERT_TRUE(waitUntil([this] { return !editor->card().background.picture.isEmpty(); }, 20000));
    const QSize placed = editor->card().background.picture.bitmap.size();
    // Scaled to a width of 4096 keeping the ratio: 1500 * 4096 / 7200 is about 853.3, so 853
    // within one.
    EXPECT_EQ(placed.width(), 4096);
    EXPECT_NEAR(placed.height(), 853, 1);
    EXPECT_EQ(editor->card().background.contentMode, ContentMode::AspectFill);
    EXPECT_TRUE(editor->undoManagerDH()->canUndo());
}

TEST_F(PanelsTest, KeysUndoRedoMoveAndDeleteLikeTheButtons)
{
    harness.window.activateWindow();
    // Key events need an active window to reach the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window));
    StickerView *sticker = first(CustomLabel::Type);
    editor->handleTap(sticker);
    editor->undoManagerDH()->removeAllActions();
    const CardElement before = recordOf(sticker);

    // Arrows move by one point as the move buttons do, outside the history.
    const struct {
        Qt::Key key;
        QPointF step;
    } arrows[] = {{Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}, {Qt::Key_Left, {-1, 0}},
                  {Qt::Key_Right, {1, 0}}};
    for (const auto &arrow : arrows) {
        const QPointF at = recordOf(sticker).center;
        // Each arrow moves one point in its direction and records nothing.
        QTest::keyClick(editor, arrow.key);
        EXPECT_EQ(recordOf(sticker).center, at + arrow.step) << arrow.key;
    }
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());

    // One recorded opacity step for the shortcuts to move through.
    editor->textOptionsVC()->opacitySlider()->setValue(40);
    const CardElement faded = recordOf(sticker);
    ASSERT_NE(faded.opacity, before.opacity);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const CardElement *expected;
    } history[] = {{Qt::Key_Z, Qt::ControlModifier, &before},
                   {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, &faded},
                   {Qt::Key_Z, Qt::ControlModifier, &before},
                   {Qt::Key_Y, Qt::ControlModifier, &faded}};
    for (const auto &step : history) {
        QTest::keyClick(editor, step.key, step.modifiers);
        EXPECT_EQ(recordOf(sticker).opacity, step.expected->opacity) << step.key << int(step.modifiers);
    }

    // Delete and Backspace ask the delete button's question; only "Yes" removes.
    const int count = int(editor->stickerViews().size());
    // Both keys raise the delete confirmation; answering No keeps every sticker.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QTest::keyClick(editor, key);
        ASSERT_EQ(harness.alerts.last().message, u"Are you sure you want to delete?") << key;
        ASSERT_TRUE(harness.alerts.tap(QStringLiteral("No")));
        drainEvents();
        EXPECT_EQ(editor->stickerViews().size(), count);
    }
    QTest::keyClick(editor, Qt::Key_Delete);
    ASSERT_TRUE(harness.alerts.tap(QStringLiteral("Yes")));
    // Removal after Yes is awaited rather than checked at once.
    ASSERT_TRUE(waitUntil([&] { return editor->stickerViews().size() == count - 1; }));

    // With nothing selected the keys do nothing.
    QTest::keyClick(editor, Qt::Key_Delete);
    // Once deletion has cleared the selection, Delete raises no confirmation; the test expects the
    // presenter's list empty.
    EXPECT_TRUE(harness.alerts.alerts().isEmpty());
}

TEST_F(PanelsTest, DroppedPictureFilesGoThroughTheGalleryChecks)
{
    const QString small = photoFile(noise(QSize(40, 30)));
    const QString large = photoFile(noise(QSize(2400, 1600)));
    // Sends a drag-enter and, only if it is accepted, the drop at the editor's centre; returns
    // whether the drop was accepted.
    const auto drop = [this](const QString &path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = editor->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &dropped);
        return dropped.isAccepted();
    };
    const int before = int(editor->stickerViews().size());

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Plain text carries no file URL, so the drag is refused on entry.
    EXPECT_FALSE(enter.isAccepted());

    ASSERT_TRUE(drop(small));
    ASSERT_TRUE(waitUntil([&] { return editor->stickerViews().size() == before + 1; }));
    EXPECT_EQ(recordOf(editor->stickerViews().last()).picture.bitmap.size(), QSize(40, 30));
    EXPECT_EQ(editor->selectedStickerView(), editor->stickerViews().last());

    // A dropped large photo gets the gallery's size alert and adds no sticker.
    ASSERT_TRUE(drop(large));
    ASSERT_TRUE(waitUntil([this] { return !harness.alerts.alerts().isEmpty(); }));
    EXPECT_EQ(harness.alerts.last().message, u"Choose image which is less then 7MB");
    EXPECT_EQ(editor->stickerViews().size(), before + 1);
}

} // namespace
