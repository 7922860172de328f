/*
 * Checks the print options shared by the render and merge subcommands: sheet, cards per sheet,
 * bleed, crop marks and landscape. PrintFiles writes a card and a five-guest list and builds the
 * command line for either subcommand. The PDFs are examined with the external qpdf and pdfinfo
 * tools and compared with a PrintLayout computed in-process from the same options, so the tool and
 * the library must agree on every box. Further tests cover how merge fills sheets, the bounds of
 * each option value, and sheets too small for the cards asked of them.
 */
#include "card_fixtures.h"
#include "cards/card_file.h"
#include "cli_run.h"
#include "export/print_layout.h"
#include "pdf_tools.h"
#include "test_files.h"
#include "print_options.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;
using velloria::test::CliRun;

namespace {

using test::writeFile;

// The card size handed to PrintLayout::make, and the page size a single card takes in the merge
// tests.
const QSizeF CardSize(375, 530.25);

CliRun cli(const QStringList &arguments)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments);
}

// A card file whose one text is the guest's name, a five-guest list beside it, and the
// arguments that render or merge it to out.pdf.
struct PrintFiles {
    QTemporaryDir dir;
    QString card = dir.filePath(u"card.velloria"_s);
    QString guests = dir.filePath(u"guests.csv"_s);
    QString out = dir.filePath(u"out.pdf"_s);

    PrintFiles()
    {
        CardDocument document;
        document.id = u"print"_s;
        document.title = u"Party"_s;
        document.card = test::captionCard(u"{{Name}}"_s, Qt::darkBlue);
        writeFile(card, CardFile::encode(document));
        writeFile(guests, "Name\nAmelia\nBruno\nChiara\nDaria\nEmil\n");
    }

    // print holds only the print options; the card, format and output path are filled in here.
    CliRun render(const QString &format, const QStringList &print) const
    {
        return cli(QStringList{u"render"_s, u"--card"_s, card, u"--format"_s, format, u"--out"_s,
                               out}
                   + print);
    }
    // Same as render, with the guest list added so each guest's name fills a card.
    CliRun merge(const QString &format, const QStringList &print) const
    {
        return cli(QStringList{u"merge"_s, u"--card"_s, card, u"--guests"_s, guests,
                               u"--format"_s, format, u"--out"_s, out}
                   + print);
    }
};

// PDF boxes count y upward from the foot of the page, while layout rectangles count down from the
// top, so top and bottom swap: a rect from y 10 to 50 on an 842-point sheet becomes 792 to 832.
void expectBox(const QString &info, const QString &name, const QRectF &rect, qreal sheetHeight)
{
    SCOPED_TRACE(name.toStdString());
    const QList<double> actual = test::pdfBox(info, name);
    // An ASSERT in a void helper returns only from the helper; the caller goes on with its other
    // boxes.
    ASSERT_EQ(actual.size(), 4) << info.toStdString();
    const QList<double> expected{rect.left(), sheetHeight - rect.bottom(), rect.right(),
                                 sheetHeight - rect.top()};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.01) << i;
}

// The page is the sheet the options name, the cut and the bleed are where the layout puts them,
// and a single card fills every place of its sheet, as the export screen writes it.
TEST(PrintCli, RenderWritesThePrintReadySheet)
{
    using Sheet = PrintOptions::Sheet;
    const struct {
        QStringList arguments;
        PrintOptions options;
        QSizeF sheet; // in points, as the paper's own size
    } cases[] = {
        {{u"--bleed"_s, u"3"_s}, test::printOptions(Sheet::Card, 1, 3, false, false),
         CardSize.grownBy({8.504, 8.504, 8.504, 8.504})},
        {{u"--crop-marks"_s}, test::printOptions(Sheet::Card, 1, 0, true, false),
         CardSize.grownBy({22.677, 22.677, 22.677, 22.677})},
        {{u"--bleed"_s, u"2.5"_s, u"--crop-marks"_s, u"--sheet"_s, u"a4"_s, u"--per-sheet"_s, u"2"_s},
         test::printOptions(Sheet::A4, 2, 2.5, true, false), QSizeF(595.276, 841.89)},
        {{u"--sheet"_s, u"Letter-Landscape"_s, u"--per-sheet"_s, u"2"_s},
         test::printOptions(Sheet::Letter, 2, 0, false, true), QSizeF(792, 612)},
        {{u"--sheet"_s, u"a5"_s, u"--bleed"_s, u"5"_s}, test::printOptions(Sheet::A5, 1, 5, false, false),
         QSizeF(419.528, 595.276)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        PrintFiles files;
        const CliRun run = files.render(u"pdf"_s, c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QString());
        const test::Tool check = test::runTool(u"qpdf"_s, {u"--check"_s, files.out});
        EXPECT_TRUE(check.ok) << check.output.toStdString() << check.error.toStdString();
        const test::Tool info = test::runTool(u"pdfinfo"_s, {u"-box"_s, files.out});
        ASSERT_TRUE(info.ok) << info.error.toStdString();
        // One page, since render writes a single card even where the sheet holds two.
        EXPECT_TRUE(info.output.contains(u"Pages:           1\n"_s)) << info.output.toStdString();

        // value() takes these options as valid; the expected boxes come from PrintLayout rather
        // than fixed numbers, and trimBox is given the number of cards on the sheet.
        const PrintLayout layout = PrintLayout::make(CardSize, c.options).value();
        const qreal height = layout.sheetSize().height();
        const qreal bleed = layout.bleedPoints();
        const QRectF trim = layout.trimBox(c.options.perSheet);
        expectBox(info.output, u"MediaBox"_s, QRectF(QPointF(0, 0), c.sheet), height);
        expectBox(info.output, u"TrimBox"_s, trim, height);
        // The bleed box is the trim box grown by the bleed on all four sides.
        expectBox(info.output, u"BleedBox"_s, trim.adjusted(-bleed, -bleed, bleed, bleed), height);
        // Render fills no fields, so the raw field text appears once per place on the sheet.
        EXPECT_EQ(test::pdfPageText(files.out, 1).count(u"{{Name}}"_s), c.options.perSheet);
    }
}

// Five guests on 2-up A4 fill three sheets in guest order, the last with the one guest left.
TEST(PrintCli, MergeFillsSheetsWithGuestsInOrder)
{
    // Five guests at two per sheet round up to three sheets.
    PrintFiles files;
    const CliRun run = files.merge(u"pdf"_s, {u"--sheet"_s, u"a4"_s, u"--per-sheet"_s, u"2"_s,
                                              u"--bleed"_s, u"3"_s, u"--crop-marks"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, files.out + u'\n');
    EXPECT_EQ(run.err, u"3 pages\n"_s);
    EXPECT_EQ(test::pdfPageSizes(files.out), QList<QSizeF>(3, QSizeF(595.276, 841.89)));
    const test::Tool check = test::runTool(u"qpdf"_s, {u"--check"_s, files.out});
    EXPECT_TRUE(check.ok) << check.output.toStdString() << check.error.toStdString();
    const QStringList sheets{u"Amelia Bruno"_s, u"Chiara Daria"_s, u"Emil"_s};
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(test::pdfPageText(files.out, page).simplified(), sheets.at(page - 1)) << page;
}

// Each value is taken up to its bound and refused past it, by both commands, which share the
// options; a refusal is wrong usage and writes nothing.
TEST(PrintCli, OptionValuesOutsideTheirRangeAreWrongUsage)
{
    const struct {
        QString format;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {u"pdf"_s, {u"--bleed"_s, u"5"_s}, 0},
        {u"pdf"_s, {u"--bleed"_s, u"5.01"_s}, 2},
        {u"pdf"_s, {u"--bleed"_s, u"-0.5"_s}, 2},
        {u"pdf"_s, {u"--bleed"_s, u"nan"_s}, 2},
        {u"pdf"_s, {u"--bleed"_s, u"3mm"_s}, 2},
        {u"pdf"_s, {u"--sheet"_s, u"a5-landscape"_s}, 0},
        {u"pdf"_s, {u"--sheet"_s, u"a3"_s}, 2},
        {u"pdf"_s, {u"--sheet"_s, u"-landscape"_s}, 2},
        {u"pdf"_s, {u"--sheet"_s, u"a4"_s, u"--per-sheet"_s, u"2"_s}, 0},
        {u"pdf"_s, {u"--sheet"_s, u"a4"_s, u"--per-sheet"_s, u"3"_s}, 2},
        {u"pdf"_s, {u"--sheet"_s, u"a4"_s, u"--per-sheet"_s, u"02"_s}, 2},
        {u"png"_s, {u"--crop-marks"_s}, 2},
        {u"jpg"_s, {u"--sheet"_s, u"a4"_s}, 2},
    };
    for (const auto &c : cases) {
        // The same case runs through both subcommands, since they share the options.
        for (const QString &command : {u"render"_s, u"merge"_s}) {
            SCOPED_TRACE((command + u' ' + c.format + u' ' + c.arguments.join(u' ')).toStdString());
            PrintFiles files;
            const CliRun run = command == u"render"_s ? files.render(c.format, c.arguments)
                                                      : files.merge(c.format, c.arguments);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
            // Only refusals are checked for the usage line and the absent output; accepted cases
            // are checked by exit code alone.
            if (c.exitCode == 2) {
                EXPECT_TRUE(run.err.startsWith(u"usage: velloria-cli "_s + command + u' '))
                    << run.err.toStdString();
                EXPECT_FALSE(QFileInfo::exists(files.out));
            }
        }
    }
}

// A sheet too small for the cards asked of it is refused in one line that says how many fit.
TEST(PrintCli, ASheetThatCannotHoldTheCardsIsRefused)
{
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{u"--sheet"_s, u"a4"_s, u"--per-sheet"_s, u"4"_s},
         u"4 cards do not fit on an A4 sheet; at most 2 do."_s},
        {{u"--per-sheet"_s, u"2"_s}, u"2 cards do not fit on a card-sized page; at most 1 does."_s},
    };
    for (const auto &c : cases) {
        for (const QString &command : {u"render"_s, u"merge"_s}) {
            SCOPED_TRACE((command + u' ' + c.arguments.join(u' ')).toStdString());
            PrintFiles files;
            const CliRun run = command == u"render"_s ? files.render(u"pdf"_s, c.arguments)
                                                      : files.merge(u"pdf"_s, c.arguments);
            // Exit 1, not 2: the options parse, but the layout refuses them.
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, u"velloria-cli: "_s + c.message + u'\n');
            EXPECT_EQ(run.out, QString());
            EXPECT_FALSE(QFileInfo::exists(files.out));
        }
    }
}

} // namespace
