/*
 * Checks the print-ready options on the export screen. Through the ExportVCTest fixture, each test
 * opens the screen, picks an output, and works PrintOptionsView's switches and combo boxes. The
 * choices are saved in UserDefaults, restored on the next open, and turned into a PrintLayout that
 * Save and Print follow. A layout that PrintLayout::make refuses disables the save and share
 * views, and every action leaves no output until the choice is changed.
 */
#include "export_vc_fixture.h"
#include "pdf_tools.h"

#include "export/screens/print_options_view.h"
#include "ui/switch_button.h"

#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace velloria {
namespace {

using namespace Qt::StringLiterals;
using test::drainEvents;

class ExportPrintOptionsTest : public ExportVCTest {
protected:
    PrintOptionsView *options() const { return vc->printOptionsView(); }

    // PDF chosen and Print-ready turned on, as a person does it.
    void turnPrintReadyOn()
    {
        // pick(true, 2) is the pick under which the options view shows; the switch must start off
        // so that one click turns it on.
        pick(true, 2);
        ASSERT_TRUE(options()->isVisible());
        ASSERT_FALSE(options()->printReadySwitch()->isChecked());
        options()->printReadySwitch()->click();
    }

    void chooseSheet(const QString &name, int perSheet)
    {
        // findText and findData select by shown name and by stored count, so the test does not
        // depend on item order.
        options()->sheetBox()->setCurrentIndex(options()->sheetBox()->findText(name));
        options()->perSheetBox()->setCurrentIndex(
            options()->perSheetBox()->findData(perSheet));
    }

    QStringList items(QComboBox *box) const
    {
        QStringList texts;
        for (int index = 0; index < box->count(); ++index)
            texts.append(box->itemText(index));
        return texts;
    }
};

TEST_F(ExportPrintOptionsTest, OptionsShowOnlyForPdfAndTheSheetOnesOnlyForSheets)
{
    open();
    // Hidden until an output that offers them is picked.
    EXPECT_FALSE(options()->isVisible());
    // pick(true, 1) does not bring the options up either.
    pick(true, 1);
    EXPECT_FALSE(options()->isVisible());

    turnPrintReadyOn();
    EXPECT_TRUE(options()->optionsView()->isVisible());
    // Card size comes first and is the default sheet.
    EXPECT_EQ(items(options()->sheetBox()),
              (QStringList{u"Card size"_s, u"A4"_s, u"Letter"_s, u"A5"_s}));
    EXPECT_EQ(items(options()->perSheetBox()), (QStringList{u"1"_s, u"2"_s, u"4"_s}));
    EXPECT_EQ(options()->sheetBox()->currentText(), u"Card size");
    // Defaults are a 3 mm bleed with a 5 mm ceiling and crop marks on.
    EXPECT_EQ(options()->bleedBox()->value(), 3);
    EXPECT_EQ(options()->bleedBox()->maximum(), 5);
    EXPECT_TRUE(options()->cropMarksSwitch()->isChecked());
    // While the sheet is the card's own size, landscape and count per sheet stay hidden.
    EXPECT_FALSE(options()->landscapeSwitch()->isVisible());
    EXPECT_FALSE(options()->perSheetBox()->isVisible());
    EXPECT_FALSE(options()->refusalLbl()->isVisible());

    // A real paper size brings those two controls back.
    chooseSheet(u"A4"_s, 2);
    EXPECT_TRUE(options()->landscapeSwitch()->isVisible());
    EXPECT_TRUE(options()->perSheetBox()->isVisible());

    // Turning print-ready off hides the inner options, and pick(true, 0) hides the whole view.
    options()->printReadySwitch()->click();
    EXPECT_FALSE(options()->optionsView()->isVisible());
    pick(true, 0);
    EXPECT_FALSE(options()->isVisible());
}

TEST_F(ExportPrintOptionsTest, EveryOptionIsRememberedByTheNextScreen)
{
    open();
    turnPrintReadyOn();
    chooseSheet(u"Letter"_s, 2);
    options()->landscapeSwitch()->click();
    options()->bleedBox()->setValue(5);
    options()->cropMarksSwitch()->click();

    // Every setting must already be on disk while the screen is still open.
    const std::pair<const char *, QVariant> kept[] = {
        {"printReady", true},         {"printSheet", u"Letter"_s}, {"printLandscape", true},
        {"printPerSheet", 2},         {"printBleedMm", 5},          {"printCropMarks", false},
    };
    // A fresh UserDefaults rereads the file, so the check sees what was written rather than state
    // held in memory.
    const UserDefaults written(home.paths().userDefaultsFile());
    for (const auto &[key, value] : kept) {
        SCOPED_TRACE(key);
        // Values are compared as strings, so true matches "true" and 2 matches "2".
        EXPECT_EQ(written.value(QString::fromLatin1(key)).toString(), value.toString());
    }

    const PrintChoice before = options()->choice();
    // Opening again restores the saved choice before any output is picked.
    open();
    EXPECT_EQ(options()->choice(), before);
    pick(true, 2);
    EXPECT_TRUE(options()->printReadySwitch()->isChecked());
    EXPECT_EQ(options()->sheetBox()->currentText(), u"Letter");
    EXPECT_TRUE(options()->landscapeSwitch()->isChecked());
    EXPECT_EQ(options()->perSheetBox()->currentText(), u"2");
    EXPECT_EQ(options()->bleedBox()->value(), 5);
    EXPECT_FALSE(options()->cropMarksSwitch()->isChecked());
}

TEST(PrintChoiceTest, ValuesNotOfOursFallBackToTheDefaults)
{
    // B5 is not an offered sheet, 3 is not an offered count, 40 and -1 are bleeds outside the
    // box's range, and "many" is not a number; each on its own must leave the defaults.
    const std::pair<const char *, QVariant> stored[] = {
        {"printSheet", u"B5"_s}, {"printPerSheet", 3}, {"printBleedMm", 40},
        {"printBleedMm", -1},     {"printPerSheet", u"many"_s},
    };
    for (const auto &[key, value] : stored) {
        SCOPED_TRACE(key);
        // A new home for every value, so each bad key is tested alone.
        test::TempHome home;
        UserDefaults defaults(home.paths().userDefaultsFile());
        defaults.setValue(QString::fromLatin1(key), value);
        EXPECT_EQ(PrintChoice::load(defaults), PrintChoice());
    }
}

TEST_F(ExportPrintOptionsTest, FourCardsOnAnA5AreRefusedAndNothingIsMadeUntilFixed)
{
    open();
    turnPrintReadyOn();
    chooseSheet(u"A5"_s, 4);
    // The refusal is computed here as well, to check that the label shows its exact message.
    const Result<PrintLayout> refused =
        PrintLayout::make(vc->exportView()->canvasSize, options()->choice().options());
    ASSERT_FALSE(refused);
    EXPECT_TRUE(options()->refusalLbl()->isVisible());
    EXPECT_FALSE(refused.error().message.isEmpty());
    EXPECT_EQ(options()->refusalLbl()->text(), refused.error().message);
    EXPECT_FALSE(vc->saveView()->isEnabled());
    EXPECT_FALSE(vc->shareView()->isEnabled());

    // Save, Share and Print are each tried while the layout is refused, and none may leave output.
    click(vc->saveView());
    vc->handleShareViewTap();
    vc->rightBtnPressed();
    drainEvents();
    EXPECT_FALSE(QFile::exists(vc->pdfPath()));
    EXPECT_TRUE(shareSheet.presented().isEmpty());
    EXPECT_TRUE(printer.sheets().isEmpty());

    // A4 with one card is a layout make accepts, which re-enables saving.
    chooseSheet(u"A4"_s, 1);
    EXPECT_FALSE(options()->refusalLbl()->isVisible());
    EXPECT_TRUE(vc->saveView()->isEnabled());
    click(vc->saveView());
    EXPECT_TRUE(readFile(vc->pdfPath()).startsWith("%PDF"));

    // What Save wrote is the print-ready sheet: the card's trim and its 3 mm bleed, on A4.
    const test::Tool info = test::runTool(u"pdfinfo"_s, {u"-box"_s, vc->pdfPath()});
    const auto boxSize = [&](const QString &name) {
        const QList<double> edges = test::pdfBox(info.output, name);
        return edges.size() == 4 ? QSizeF(edges[2] - edges[0], edges[3] - edges[1]) : QSizeF();
    };
    // 3 mm in points is 3 × 72 / 25.4 ≈ 8.50, so the bleed box is about 392.01 by 547.26.
    const qreal bleed = 3 * 72 / 25.4;
    const QSizeF trim = boxSize(u"TrimBox"_s);
    const QSizeF bleedBox = boxSize(u"BleedBox"_s);
    const QSizeF media = boxSize(u"MediaBox"_s);
    EXPECT_NEAR(trim.width(), 375, 0.01);
    EXPECT_NEAR(trim.height(), 530.25, 0.01);
    EXPECT_NEAR(bleedBox.width(), 375 + 2 * bleed, 0.01);
    EXPECT_NEAR(bleedBox.height(), 530.25 + 2 * bleed, 0.01);
    // 595.28 by 841.89 points is A4's 210 by 297 mm.
    EXPECT_NEAR(media.width(), 595.28, 0.01);
    EXPECT_NEAR(media.height(), 841.89, 0.01);
}

TEST_F(ExportPrintOptionsTest, PrintPrintsTheSheetTheOptionsLayOut)
{
    const QColor blue(40, 90, 160);
    struct Case {
        const char *sheet;
        int perSheet;
        bool landscape;
    };
    // Portrait and landscape A4 with two cards each, and Letter with one.
    const Case cases[] = {{"A4", 2, false}, {"A4", 2, true}, {"Letter", 1, false}};
    for (const Case &sheetCase : cases) {
        SCOPED_TRACE(sheetCase.sheet);
        printer.setPrintingAvailable(true);
        // A card filled with one colour, so the samples inside each trim have a known value.
        open(colouredCard(blue));
        // After the first case the reopened screen restores print-ready as on, and
        // turnPrintReadyOn would then fail its check that the switch starts off.
        if (!options()->printReadySwitch()->isChecked())
            turnPrintReadyOn();
        else
            pick(true, 2);
        chooseSheet(QString::fromLatin1(sheetCase.sheet), sheetCase.perSheet);
        // The landscape setting saved by the previous case may already match.
        if (options()->landscapeSwitch()->isChecked() != sheetCase.landscape)
            options()->landscapeSwitch()->click();
        const Result<PrintLayout> layout =
            PrintLayout::make(vc->exportView()->canvasSize, options()->choice().options());
        ASSERT_TRUE(layout);

        // Sheets accumulate across cases, so only the newly added one is checked.
        const qsizetype before = printer.sheets().size();
        vc->rightBtnPressed();
        ASSERT_EQ(printer.sheets().size(), before + 1);
        const test::RecordingPrintController::Sheet &printed = printer.sheets().last();
        // The printed sheet has the layout's paper size.
        EXPECT_EQ(printed.size, layout->sheetSize());
        ASSERT_EQ(layout->cardSlots().size(), sheetCase.perSheet);
        // Each slot is sampled 4 points inside its top-left and bottom-right trim corners, clear
        // of the antialiased edge.
        for (const PrintLayout::Slot &slot : layout->cardSlots()) {
            // Inside every trim corner the card's own colour; the paper around it stays white.
            for (const QPointF &inside : {slot.trim.topLeft() + QPointF(4, 4),
                                          slot.trim.bottomRight() - QPointF(4, 4)})
                EXPECT_EQ(printed.painted.pixelColor(inside.toPoint()), blue);
        }
        // Pixel (1,1) is paper outside every slot and stays white.
        EXPECT_EQ(printed.painted.pixelColor(1, 1), QColor(Qt::white));
        // Print-ready output goes through the sheet path only: nothing is printed as a photo and
        // no share sheet opens.
        EXPECT_TRUE(printer.printed().isEmpty());
        EXPECT_TRUE(shareSheet.presented().isEmpty());

        // No printer: only the console line, as for a photo.
        printer.setPrintingAvailable(false);
        vc->rightBtnPressed();
        // With printing unavailable, no sheet is added.
        EXPECT_EQ(printer.sheets().size(), before + 1);
    }
}

} // namespace
} // namespace velloria
