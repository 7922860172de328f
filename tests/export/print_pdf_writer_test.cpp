/*
 * Writes print PDFs through PrintLayout and PrintPdfWriter, then checks them with external tools.
 * qpdf must accept each file, pdfinfo's MediaBox, TrimBox and BleedBox must match the layout, and
 * each page's text must show which guest cards it holds. A second test rasterises a print-ready
 * page with pdftoppm at 4 pixels per point. It checks that the card background reaches the bleed
 * edge and stops there, and that every crop mark is dark, flanked by white, and placed and sized
 * in millimetres.
 */
#include "export/print_pdf_writer.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "card_fixtures.h"
#include "pdf_tools.h"
#include "print_options.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

using test::runTool;
using test::Tool;

const QSizeF CardSize(375, 530.25);
constexpr qreal Mm = 72.0 / 25.4;

// Returns an empty string on success, or else the first error from the layout, from addCard or
// from finish, so that ASSERT_EQ against QString() prints the message. Cards carry the captions 1
// to cards in the order they are added.
QString written(const QString &path, const PrintOptions &options, int cards,
                const QColor &background = Qt::white)
{
    const Result<PrintLayout> layout = PrintLayout::make(CardSize, options);
    if (!layout.ok())
        return layout.error().message;
    PrintPdfWriter writer(path, *layout);
    for (int i = 0; i < cards; ++i) {
        if (const auto error =
                writer.addCard(test::captionCard(QString::number(i + 1), Qt::black, background)))
            return error->message;
    }
    if (const auto error = writer.finish())
        return error->message;
    return {};
}

// PDF boxes count y upward from the sheet's bottom edge, while layout rectangles count it downward
// from the top. A rectangle's top and bottom are therefore flipped against the sheet height: for
// A4 1-up, bottom 686.07 becomes 841.89 - 686.07 = 155.82.
void expectBox(const QList<double> &actual, const QRectF &sheetRect, qreal sheetHeight)
{
    ASSERT_EQ(actual.size(), 4);
    const QList<double> expected{sheetRect.left(), sheetHeight - sheetRect.bottom(),
                                 sheetRect.right(), sheetHeight - sheetRect.top()};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.01) << i;
}

// Every page says where the sheet, the cut and the bleed are, qpdf finds the file sound, and
// guests fill the sheets in order, the last sheet with what is left.
TEST(PrintPdfWriterTest, PagesCarryTheirSheetTrimAndBleedBoxes)
{
    using Sheet = PrintOptions::Sheet;
    // The expected page count is the cards divided by perSheet, rounded up. Five guests 2-up give
    // 3 pages, with one card on the last.
    const struct {
        const char *name;
        PrintOptions options;
        int cards;
        int pages;
    } cases[] = {
        {"print-ready card", PrintOptions::printReady(), 1, 1},
        {"bleed only, two cards", test::printOptions(Sheet::Card, 1, 5, false, false), 2, 2},
        {"A4 2-up, five guests", test::printOptions(Sheet::A4, 2, 3, true, false), 5, 3},
        {"A4 landscape 2-up", test::printOptions(Sheet::A4, 2, 0, true, true), 2, 1},
        {"Letter 1-up", test::printOptions(Sheet::Letter, 1, 3, true, false), 1, 1},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("print.pdf"));
        ASSERT_EQ(written(path, c.options, c.cards), QString());
        const Tool check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        EXPECT_TRUE(check.ok) << check.output.toStdString() << check.error.toStdString();
        // Asking for pages 1 to 100 makes pdfinfo print boxes for every page these cases produce.
        const Tool info = runTool(QStringLiteral("pdfinfo"),
                                  {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("100"), path});
        ASSERT_TRUE(info.ok) << info.error.toStdString();
        // The padded spacing is the way pdfinfo prints its page count line, so the match is exact
        // text.
        EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           %1\n").arg(c.pages)))
            << info.output.toStdString();
        const PrintLayout layout = PrintLayout::make(CardSize, c.options).value();
        const qreal height = layout.sheetSize().height();
        const qreal bleed = c.options.bleedMm * Mm;
        for (int page = 1; page <= c.pages; ++page) {
            SCOPED_TRACE(page);
            // Every page but the last is full. The last holds the remainder: 5 - 2 × 2 = 1 card
            // for five guests 2-up.
            const int onSheet = page < c.pages ? c.options.perSheet
                                               : c.cards - (c.pages - 1) * c.options.perSheet;
            // The TrimBox is computed for the number of cards actually on this sheet, so a
            // part-filled last sheet is checked against its own box.
            const QRectF trim = layout.trimBox(onSheet);
            expectBox(test::pdfBox(info.output, QStringLiteral("MediaBox"), page),
                      QRectF(QPointF(0, 0), layout.sheetSize()), height);
            expectBox(test::pdfBox(info.output, QStringLiteral("TrimBox"), page), trim, height);
            expectBox(test::pdfBox(info.output, QStringLiteral("BleedBox"), page),
                      trim.adjusted(-bleed, -bleed, bleed, bleed), height);
            // Page text is the captions in order. The second caption is expected only when two
            // cards share a page, because the cases here use only 1-up and 2-up layouts.
            EXPECT_EQ(test::pdfPageText(path, page).simplified(),
                      QString::number((page - 1) * c.options.perSheet + 1)
                          + (onSheet == 2 ? QStringLiteral(" %1").arg((page - 1) * 2 + 2)
                                          : QString()));
        }
    }
}

// Drawn by another program at 4 pixels a point: the background runs to the bleed's edge and stops
// there, and each crop mark is black where it should be, with white paper beside it.
TEST(PrintPdfWriterTest, BackgroundFillsTheBleedAndMarksSitOutsideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.pdf"));
    const QColor green(20, 160, 60);
    ASSERT_EQ(written(path, PrintOptions::printReady(), 1, green), QString());
    const QString stem = dir.filePath(QStringLiteral("page"));
    // 288 dpi divided by 72 points per inch gives 4 pixels per point, which the size checks and
    // at() rely on.
    const Tool raster = runTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), path, stem});
    ASSERT_TRUE(raster.ok) << raster.error.toStdString();
    // Converting to RGB32 makes every pixel opaque, so the colour tests below read plain RGB.
    const QImage page = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    const PrintLayout layout = PrintLayout::make(CardSize, PrintOptions::printReady()).value();
    ASSERT_NEAR(page.width(), layout.sheetSize().width() * 4, 1);
    ASSERT_NEAR(page.height(), layout.sheetSize().height() * 4, 1);
    // A point in sheet coordinates becomes a pixel by scaling by 4 and rounding.
    const auto at = [&](QPointF point) { return QColor(page.pixel((point * 4).toPoint())); };
    const auto isGreen = [&](QColor c) { return qAbs(c.green() - 160) < 20 && c.red() < 60; };
    const auto isWhite = [](QColor c) { return c.lightness() > 240; };

    const QRectF trim = layout.cardSlots().first().trim;
    const qreal bleed = layout.bleedPoints();
    // Half a point inside and outside the bleed's edge, on every side.
    for (const QPointF &inBleed : {QPointF(trim.left() - bleed + 0.5, trim.center().y()),
                                   QPointF(trim.right() + bleed - 0.5, trim.center().y()),
                                   QPointF(trim.center().x(), trim.top() - bleed + 0.5),
                                   QPointF(trim.center().x(), trim.bottom() + bleed - 0.5)})
        EXPECT_TRUE(isGreen(at(inBleed))) << inBleed.x() << "," << inBleed.y();
    // These points lie half a point outside the bleed, where the paper must stay white.
    for (const QPointF &outside : {QPointF(trim.left() - bleed - 0.5, trim.center().y()),
                                   QPointF(trim.center().x(), trim.bottom() + bleed + 0.5)})
        EXPECT_TRUE(isWhite(at(outside))) << outside.x() << "," << outside.y();

    const QList<QLineF> marks = layout.cropMarks(1);
    // A single card yields 8 marks.
    ASSERT_EQ(marks.size(), 8);
    for (const QLineF &mark : marks) {
        SCOPED_TRACE(testing::Message() << mark.x1() << "," << mark.y1());
        const QPointF middle = mark.center();
        // A quarter point is one pixel here, shared by two when it falls between them: the
        // darkest pixel within half a point of the line is the mark.
        const QPointF across = mark.dx() == 0 ? QPointF(0.25, 0) : QPointF(0, 0.25);
        int darkest = 255;
        for (int step = -2; step <= 2; ++step)
            darkest = qMin(darkest, at(middle + step * across).lightness());
        EXPECT_LT(darkest, 160) << "on the mark";
        // 6 quarter-point steps put the sample 1.5 points from the mark, where there must be bare
        // paper.
        EXPECT_TRUE(isWhite(at(middle + 6 * across))) << "beside it";
        EXPECT_TRUE(isWhite(at(middle - 6 * across))) << "beside it";
        // 3 mm from the bleed: the mark's inner end is that far from the card's bleed edge.
        const qreal fromBleed = mark.dx() == 0
                                    ? qMin(qAbs(mark.y1() - (trim.top() - bleed)),
                                           qAbs(mark.y1() - (trim.bottom() + bleed)))
                                    : qMin(qAbs(mark.x1() - (trim.left() - bleed)),
                                           qAbs(mark.x1() - (trim.right() + bleed)));
        // The 3 mm offset plus the 5 mm length make up the 8 mm MarkRoom that the layout test
        // reserves.
        EXPECT_NEAR(fromBleed, 3 * Mm, 0.5);
        EXPECT_NEAR(mark.length(), 5 * Mm, 0.5);
    }
}

} // namespace
} // namespace velloria
