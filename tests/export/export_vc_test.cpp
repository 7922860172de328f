/*
 * Drives the export screen through the fixture's open and pick helpers and checks, on the
 * recording doubles, what each action hands on: saved bytes, share-sheet items, printed pages,
 * alerts and review requests. Saved and shared bytes are compared with expectedEncoding, which
 * re-renders the current card, so those checks hold only while the screen encodes that same
 * render. Answers that arrive later, such as the album's reply or a queued review request, are
 * awaited with waitUntil or drainEvents before asserting. The doubles live in the fixture and keep
 * their records across every open call in a test, so counts are compared with values read
 * beforehand.
 */
#include "export_vc_fixture.h"

#include "message_capture.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

using test::drainEvents;

TEST_F(ExportVCTest, OpensWithThePreviewJpgLowAndOneReviewRequest)
{
    open();
    EXPECT_EQ(navigation->navigationBar()->title(), QStringLiteral("Export"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Opening the screen alone makes one review request; later tests treat this 1 as the baseline.
    EXPECT_EQ(review.requests(), 1);
    EXPECT_FALSE(vc->bottomView()->isVisible());
    // The image view shows the very image that open passed in with setExportImage.
    EXPECT_EQ(vc->exportImageView()->image(), vc->exportImage());
    EXPECT_EQ(vc->formatType(), FormatType::JPG);
    EXPECT_EQ(vc->qualityType(), QualityType::Low);
    EXPECT_DOUBLE_EQ(vc->saveView()->cornerRadius(), 5);

    // The format list is read by index, and pick(true, row) relies on this order throughout the
    // file: row 1 is PNG and row 2 is PDF.
    const QStringList names = {vc->formatModal()[0].name, vc->formatModal()[1].name,
                               vc->formatModal()[2].name};
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("PDF")}));
    EXPECT_EQ(vc->formatModal()[0].desc, u"Best For Sharing with no transparency.");
    EXPECT_EQ(vc->formatModal()[1].desc, u"Best Image with transparency.");
    EXPECT_EQ(vc->formatModal()[2].desc, u"Best for printing.");
    // The quality list also has three rows; row 2 is High with an empty description, and row 1 is
    // Medium, as MarksFollowTheCurrentChoice shows.
    ASSERT_EQ(vc->qualityModal().size(), 3);
    EXPECT_EQ(vc->qualityModal()[2].name, u"High");
    EXPECT_TRUE(vc->qualityModal()[2].desc.isEmpty());

    // This single right button is the one that prints, as
    // PrintingWithoutAPrinterOnlyWritesTheConsoleLine clicks it.
    const auto right = navigation->navigationBar()->rightButtons();
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(right.first()->iconSize(), QSize(35, 35));
}

TEST_F(ExportVCTest, BackButtonPopsTheScreen)
{
    open();
    // QPointer goes null only once the screen object is deleted, so the wait ends when the pop has
    // destroyed the screen, not merely hidden it.
    const QPointer<ExportVC> screen(vc);
    navigation->navigationBar()->leftButtons().first()->click();
    EXPECT_TRUE(test::waitUntil([&] { return screen.isNull(); }));
}

TEST_F(ExportVCTest, SavingAtOnceKeepsTheJpgAtFactorZeroAndSaysSaved)
{
    open();
    click(vc->saveView());
    ASSERT_EQ(photos.saved().size(), 1);
    EXPECT_EQ(photos.saved().first().suffix, u"jpg");
    EXPECT_EQ(photos.saved().first().encoded,
              expectedEncoding(FormatType::JPG, QualityType::Low));
    // The album answers later; the alert follows its answer.
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.alerts().isEmpty(); }));
    EXPECT_EQ(alerts.last().title, u"Saved");
    EXPECT_EQ(alerts.last().message, u"Succesfully saved to photos.");
    ASSERT_EQ(alerts.last().actions.size(), 1);
    // A save that succeeds counts as one success on the review double.
    EXPECT_EQ(review.successes(), 1);

    // Tapping Ok leads to one more review request; it arrives on a later turn, so the test waits
    // for it.
    const int before = review.requests();
    ASSERT_TRUE(alerts.tap(QStringLiteral("Ok")));
    EXPECT_TRUE(test::waitUntil([&] { return review.requests() == before + 1; }));
}

TEST_F(ExportVCTest, SavedPngIsThePngEncodingItself)
{
    open();
    pick(true, 1);
    // Quality is set to High, yet the expected bytes are encoded with Low, so equality shows that
    // quality does not change PNG output.
    pick(false, 2); // quality does not touch a PNG
    vc->handleSaveViewTap();
    ASSERT_EQ(photos.saved().size(), 1);
    EXPECT_EQ(photos.saved().first().suffix, u"png");
    EXPECT_EQ(photos.saved().first().encoded,
              expectedEncoding(FormatType::PNG, QualityType::Low));
}

TEST_F(ExportVCTest, AFailedSaveSaysErrorAndAsksForNoReview)
{
    open();
    // The recording library will answer the next save with this error instead of success.
    photos.setFailure(Error{QStringLiteral("The album is read-only.")});
    vc->handleSaveViewTap();
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.alerts().isEmpty(); }));
    EXPECT_EQ(alerts.last().title, u"Error");
    EXPECT_EQ(alerts.last().message, u"Please try again.");
    ASSERT_EQ(alerts.last().actions.size(), 1);
    EXPECT_EQ(alerts.last().actions.first().title, u"OK");
    ASSERT_TRUE(alerts.tap(QStringLiteral("OK")));
    drainEvents();
    // After dismissing the error alert, requests stay at the one made by opening and no success is
    // counted.
    EXPECT_EQ(review.requests(), 1);
    EXPECT_EQ(review.successes(), 0);
}

TEST_F(ExportVCTest, WithPdfChosenEveryActionWritesThePdfAndOpensTheShareSheet)
{
    // Member-function pointers let one loop run save, share and print with identical checks;
    // SCOPED_TRACE names the action that failed.
    const std::pair<const char *, void (ExportVC::*)()> actions[] = {
        {"save", &ExportVC::handleSaveViewTap},
        {"share", &ExportVC::handleShareViewTap},
        {"print", &ExportVC::rightBtnPressed},
    };
    open();
    pick(true, 2);
    ASSERT_EQ(vc->formatType(), FormatType::PDF);
    for (const auto &[name, action] : actions) {
        SCOPED_TRACE(name);
        // Removing the file first means the %PDF check sees a file written by this action, not one
        // left by the previous turn.
        QFile::remove(vc->pdfPath());
        const qsizetype sheetsBefore = shareSheet.presented().size();
        (vc->*action)();
        EXPECT_TRUE(readFile(vc->pdfPath()).startsWith("%PDF"));
        ASSERT_EQ(shareSheet.presented().size(), sheetsBefore + 1);
        EXPECT_EQ(shareSheet.presented().last().item.filePath, vc->pdfPath());
        // The PDF is shared without a completion callback, unlike the image share in
        // ShareSheetAsksForReviewOnlyWhenAnActivityWasCompleted.
        EXPECT_FALSE(shareSheet.presented().last().completion);
    }
    drainEvents();
    // With PDF chosen, none of the three actions reaches the photo library, the printer or an
    // alert, not even print.
    EXPECT_TRUE(photos.saved().isEmpty());
    EXPECT_TRUE(printer.printed().isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // The file name is fixed under the documents directory that the fixture passes into
    // ExportServices.
    EXPECT_EQ(vc->pdfPath(), home.paths().documentsDir() + QStringLiteral("/Logo.pdf"));
}

TEST_F(ExportVCTest, ASecondPdfExportReplacesTheFirstFile)
{
    // Two clearly different colours make the two PDFs differ in their bytes.
    open(colouredCard(Qt::darkGreen));
    pick(true, 2);
    vc->handleSaveViewTap();
    const QByteArray first = readFile(vc->pdfPath());
    ASSERT_TRUE(first.startsWith("%PDF"));

    // Only the card view is replaced and no new image is set; the second PDF still differs, so the
    // PDF follows the view's card.
    vc->setExportView(colouredCard(Qt::darkMagenta));
    vc->handleShareViewTap();
    const QByteArray second = readFile(vc->pdfPath());
    EXPECT_TRUE(second.startsWith("%PDF"));
    EXPECT_NE(second, first);
    // One file in the directory shows the second export overwrote the first under the same name.
    const QStringList files = QDir(home.paths().documentsDir()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("Logo.pdf")});
}

TEST_F(ExportVCTest, MarksFollowTheCurrentChoice)
{
    open();
    pick(true, 1);
    // Choosing a row closes the sheet and updates the format label at once.
    EXPECT_FALSE(vc->bottomView()->isVisible());
    EXPECT_EQ(vc->formatType(), FormatType::PNG);
    EXPECT_EQ(vc->formatLbl()->text(), u"PNG");

    // The sheet is reopened to inspect the marks on the model and on the cells.
    click(vc->chooseFormatView());
    EXPECT_FALSE(vc->formatModal()[0].isSelected);
    EXPECT_TRUE(vc->formatModal()[1].isSelected);
    ExportCollectionViewCell *jpg = vc->visibleCell(0);
    ExportCollectionViewCell *png = vc->visibleCell(1);
    EXPECT_FALSE(jpg->isSelectedLook());
    EXPECT_EQ(jpg->backgroundColor(), QColor(Qt::white));
    EXPECT_TRUE(png->isSelectedLook());
    EXPECT_EQ(png->backgroundColor(), QColor::fromRgbF(0.0f, 0.7385f, 0.4264f, 1.0f));
    EXPECT_EQ(png->nameLbl()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(png->desc()->text(), u"Best Image with transparency.");
    // Format rows lift the name by 8 to make room for the description; quality rows keep 0.
    EXPECT_EQ(png->nameTopConstraint(), -8);
    EXPECT_EQ(png->height(), ExportVC::FormatRowHeight);

    // The quality list has its own mark, its own row height and no description offset.
    vc->closeBottomSheet();
    // Row 1 of the quality list is Medium, which the label then shows.
    pick(false, 1);
    EXPECT_EQ(vc->qualityLbl()->text(), u"Medium");
    click(vc->chooseImageQualityView());
    // numberOfItems follows whichever list the sheet currently shows, here the three quality rows.
    EXPECT_EQ(vc->numberOfItems(), 3);
    EXPECT_TRUE(vc->qualityModal()[1].isSelected);
    EXPECT_FALSE(vc->qualityModal()[0].isSelected);
    EXPECT_EQ(vc->visibleCell(0)->nameTopConstraint(), 0);
    EXPECT_EQ(vc->visibleCell(0)->height(), ExportVC::QualityRowHeight);
    EXPECT_EQ(vc->visibleCell(0)->nameLbl()->palette().color(QPalette::WindowText),
              QColor(Qt::black));
}

TEST_F(ExportVCTest, TilesAndChoosersActOnlyOnALeftReleaseInside)
{
    // Each gesture names the pressed button, whether the release lands inside the widget, and
    // whether the widget should act.
    struct Gesture {
        const char *name;
        Qt::MouseButton button;
        bool releaseInside;
        bool acts;
    };
    // Only a left press released inside acts; other buttons and a left press dragged off are
    // ignored.
    const Gesture gestures[] = {
        {"leftInside", Qt::LeftButton, true, true},
        {"rightInside", Qt::RightButton, true, false},
        {"middleInside", Qt::MiddleButton, true, false},
        {"leftDraggedOff", Qt::LeftButton, false, false},
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // Each turn opens a fresh screen, while the doubles keep earlier records, hence the counts
        // read just below.
        open();
        const auto act = [&](QWidget *widget) {
            const QPointF end = gesture.releaseInside ? QRectF(widget->rect()).center()
                                                      : QPointF(widget->width() + 20, -20);
            pressAndRelease(widget, gesture.button, end);
            drainEvents();
        };
        const qsizetype saved = photos.saved().size();
        const qsizetype shared = shareSheet.presented().size();
        act(vc->saveView());
        EXPECT_EQ(photos.saved().size(), saved + (gesture.acts ? 1 : 0));
        act(vc->shareView());
        EXPECT_EQ(shareSheet.presented().size(), shared + (gesture.acts ? 1 : 0));
        // For a chooser, acting means opening the bottom sheet.
        act(vc->chooseImageQualityView());
        EXPECT_EQ(vc->bottomView()->isVisible(), gesture.acts);

        // The rows of the sheet follow the same rule.
        click(vc->chooseFormatView());
        ASSERT_TRUE(vc->bottomView()->isVisible());
        // Row 1 is PNG; acting selects it and closes the sheet, otherwise the format stays at the
        // default JPG and the sheet stays open.
        act(vc->visibleCell(1));
        EXPECT_EQ(vc->formatType(), gesture.acts ? FormatType::PNG : FormatType::JPG);
        EXPECT_EQ(vc->bottomView()->isVisible(), !gesture.acts);
    }
}

TEST_F(ExportVCTest, ClosingTheSheetKeepsTheChoiceAndItsLabel)
{
    open();
    pick(true, 1);
    click(vc->chooseFormatView());
    ASSERT_TRUE(vc->bottomView()->isVisible());
    // Closing without picking a row keeps the earlier PNG choice, and the quality label keeps its
    // default Low.
    vc->closeBottomSheet();
    EXPECT_FALSE(vc->bottomView()->isVisible());
    EXPECT_EQ(vc->formatType(), FormatType::PNG);
    EXPECT_EQ(vc->formatLbl()->text(), u"PNG");
    EXPECT_EQ(vc->qualityLbl()->text(), u"Low");
}

TEST_F(ExportVCTest, ShareSheetAsksForReviewOnlyWhenAnActivityWasCompleted)
{
    // The same share runs once finished as completed and once as cancelled.
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        open();
        click(vc->shareView());
        ASSERT_FALSE(shareSheet.presented().isEmpty());
        const ShareItem item = shareSheet.presented().last().item;
        // A JPG share hands over the encoded image bytes rather than a file, unlike the PDF share.
        EXPECT_FALSE(item.isFile());
        EXPECT_EQ(item.imageSuffix, u"jpg");
        EXPECT_EQ(item.imageData, expectedEncoding(FormatType::JPG, QualityType::Low));

        const int before = review.requests();
        const int successes = review.successes();
        // finish runs the completion the screen gave the sheet, with the given outcome.
        ASSERT_TRUE(shareSheet.finish(completed));
        EXPECT_EQ(review.successes(), successes + (completed ? 1 : 0));
        // The request is queued, never made inside the sheet's completion.
        EXPECT_EQ(review.requests(), before);
        // Draining events runs the queued request, which exists only for a completed activity.
        drainEvents();
        EXPECT_EQ(review.requests(), before + (completed ? 1 : 0));
    }
}

TEST_F(ExportVCTest, PrintingWithoutAPrinterOnlyWritesTheConsoleLine)
{
    open();
    printer.setPrintingAvailable(false);
    {
        // The capture records messages only while it lives, so the count is checked inside this
        // block.
        test::MessageCapture capture;
        vc->rightBtnPressed();
        EXPECT_EQ(capture.count(QStringLiteral("Printing is not available.")), 1);
    }
    drainEvents();
    EXPECT_TRUE(printer.printed().isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(shareSheet.presented().isEmpty());

    printer.setPrintingAvailable(true);
    // With printing available again, the navigation bar's right button prints.
    navigation->navigationBar()->rightButtons().first()->click();
    ASSERT_EQ(printer.printed().size(), 1);
    // Three pixels per point of the 375 by 530.25 point canvas, with 1590.75 rounded up, as the
    // raster test expects of the image export.
    EXPECT_EQ(printer.printed().first().size(), QSize(1125, 1591));
}

TEST_F(ExportVCTest, GuestListPushesTheGuestListScreenWithTheCard)
{
    const Card card = colouredCard(QColor(200, 30, 60));
    open(card);
    EXPECT_EQ(vc->guestListButton()->text(), u"Guest list…");
    vc->guestListButton()->click();
    drainEvents();
    // mergeScreens counts how many times the storyboard made "GuestListVC"; exactly one push
    // happened.
    ASSERT_EQ(mergeScreens, 1);
    // The cast checks that the screen now on top is the recording double that received the card.
    auto *merger = dynamic_cast<RecordingMergeScreen *>(navigation->topScreen());
    ASSERT_NE(merger, nullptr);
    EXPECT_EQ(merger->merged, card);
}

TEST_F(ExportVCTest, WithoutACardNoActionDoesAnything)
{
    // With no card, open skips both setExportView and setExportImage.
    open(std::nullopt);
    // PDF is chosen so that any action that ran would write the file checked below.
    pick(true, 2);
    vc->handleSaveViewTap();
    vc->handleShareViewTap();
    vc->rightBtnPressed();
    vc->guestListButton()->click();
    drainEvents();
    EXPECT_EQ(mergeScreens, 0);
    // The export screen is still on top, so the guest-list button pushed nothing.
    EXPECT_EQ(navigation->topScreen(), vc);
    EXPECT_FALSE(QFile::exists(vc->pdfPath()));
    EXPECT_TRUE(shareSheet.presented().isEmpty());
    EXPECT_TRUE(photos.saved().isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
} // namespace velloria
