// The print-ready PDF read back by another program: pdftoppm draws its sheet and the plain PDF of
// the same card at one resolution, and what lies inside the TrimBox that pdfinfo reads must be the
// plain card, with the card's background carried on into the bleed around it.
#include "export/canvas_renderer.h"
#include "export/print_pdf_writer.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>

#include "card_fixtures.h"
#include "pdf_tools.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

// 216 dpi is 3 pixels per point, the scale of the image export.
constexpr int Dpi = 216;
constexpr qreal PixelsPerPoint = Dpi / 72.0;

using test::runTool;
using test::Tool;

// The first page's TrimBox as pdfinfo reads it, in sheet points from the top-left corner, the way
// the layout and the raster measure.
struct Boxes {
    QRectF trim;
    QString error;
};

Boxes readBoxes(const QString &path)
{
    const Tool info = runTool(QStringLiteral("pdfinfo"),
                              {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                               QStringLiteral("-l"), QStringLiteral("1"), path});
    if (!info.ok)
        return {{}, info.error};
    const auto box = [&](const QString &name) -> std::optional<QRectF> {
        const QList<double> edges = test::pdfBox(info.output, name, 1);
        if (edges.size() != 4)
            return std::nullopt;
        return QRectF(QPointF(edges[0], edges[1]), QPointF(edges[2], edges[3]));
    };
    const std::optional<QRectF> media = box(QStringLiteral("MediaBox"));
    const std::optional<QRectF> trim = box(QStringLiteral("TrimBox"));
    if (!media || !trim)
        return {{}, QStringLiteral("no MediaBox or TrimBox in:\n") + info.output};
    // PDF boxes count up from the bottom; the page is drawn from the top.
    return {QRectF(trim->left() - media->left(), media->bottom() - trim->bottom(), trim->width(),
                   trim->height()),
            {}};
}

// One card's part of the sheet, its bleed included, turned upright when the layout turned it.
QImage cardWithBleed(const QImage &sheet, const QRectF &trim, qreal bleed, bool rotated)
{
    const QRectF bled = trim.adjusted(-bleed, -bleed, bleed, bleed);
    const QImage part = sheet.copy(QRectF(bled.topLeft() * PixelsPerPoint,
                                          bled.size() * PixelsPerPoint)
                                       .toRect());
    // The layout turns a card a quarter clockwise; a quarter back makes it upright.
    return rotated ? part.transformed(QTransform().rotate(-90)) : part;
}

// The share of near-white pixels in a rectangle of an image.
double whiteShare(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    qint64 white = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            white += QColor(image.pixel(x, y)).lightness() > 240 ? 1 : 0;
    }
    return inside.isEmpty() ? 1 : double(white) / (qint64(inside.width()) * inside.height());
}

struct Printed {
    QImage card;  // the card's part of the sheet with its bleed, upright
    int bleed = 0; // the bleed in pixels
};

// Checks one card of a drawn sheet against the plain page: inside the trim the same card, and on
// every side a bleed band no whiter than the card's outermost millimetre.
void expectPrintedCard(const Printed &printed, const QImage &plain)
{
    const int band = printed.bleed;
    const QRect trim = printed.card.rect().adjusted(band, band, -band, -band);
    EXPECT_NEAR(trim.width(), plain.width(), 2);
    EXPECT_NEAR(trim.height(), plain.height(), 2);
    EXPECT_LT(test::differingShare(printed.card.copy(trim), plain), 0.03);

    const int mm = qRound(72 / 25.4 * PixelsPerPoint);
    const int w = printed.card.width();
    const int h = printed.card.height();
    const struct {
        const char *side;
        QRect bleed;
        QRect edge; // the card's outermost millimetre on that side, in the plain page
    } sides[] = {
        {"left", QRect(1, band, band - 2, h - 2 * band), QRect(0, 0, mm, plain.height())},
        {"right", QRect(w - band + 1, band, band - 2, h - 2 * band),
         QRect(plain.width() - mm, 0, mm, plain.height())},
        {"top", QRect(band, 1, w - 2 * band, band - 2), QRect(0, 0, plain.width(), mm)},
        {"bottom", QRect(band, h - band + 1, w - 2 * band, band - 2),
         QRect(0, plain.height() - mm, plain.width(), mm)},
    };
    for (const auto &side : sides) {
        EXPECT_LE(whiteShare(printed.card, side.bleed), whiteShare(plain, side.edge) + 0.02)
            << side.side << " bleed";
    }
}

PrintOptions a4TwoUp()
{
    PrintOptions options = PrintOptions::printReady();
    options.sheet = PrintOptions::Sheet::A4;
    options.perSheet = 2;
    return options;
}

// Shipped cards whose edges a trim shows first: a picture background to the card's edge, a card
// colour, art touching the edge; one of them two to an A4 sheet, where the cards are turned.
TEST(PrintTrimTest, TrimAreaIsThePlainCardAndTheBleedCarriesItsBackground)
{
    const struct {
        const char *name;
        const char *category;
        qint64 number;
        PrintOptions options;
    } cases[] = {
        {"picture background", "PoolParty", 1, PrintOptions::printReady()},
        {"sunburst picture background", "Birthday", 5, PrintOptions::printReady()},
        {"card colour", "Graduation", 4, PrintOptions::printReady()},
        {"corner art touching the edge", "Wedding", 2, PrintOptions::printReady()},
        {"art bands at the top and bottom", "HolidayParty", 3, PrintOptions::printReady()},
        {"A4 2-up, picture background", "PoolParty", 1, a4TwoUp()},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Card card = test::templateCard(QString::fromLatin1(c.category), c.number);
        ASSERT_FALSE(card.elements.isEmpty());

        const QString plainPath = dir.filePath(QStringLiteral("plain.pdf"));
        ASSERT_TRUE(CanvasRenderer::writePdf(card, plainPath).ok());
        QString error;
        const QImage plain = test::rasterPage(plainPath, Dpi, &error);
        ASSERT_FALSE(plain.isNull()) << error.toStdString();

        const Result<PrintLayout> layout = PrintLayout::make(card.canvasSize, c.options);
        ASSERT_TRUE(layout.ok());
        const int cards = int(layout->cardSlots().size());
        const QString printPath = dir.filePath(QStringLiteral("print.pdf"));
        {
            PrintPdfWriter writer(printPath, *layout);
            for (int i = 0; i < cards; ++i)
                ASSERT_FALSE(writer.addCard(card));
            ASSERT_FALSE(writer.finish());
        }
        const QImage sheet = test::rasterPage(printPath, Dpi, &error);
        ASSERT_FALSE(sheet.isNull()) << error.toStdString();
        const Boxes boxes = readBoxes(printPath);
        ASSERT_TRUE(boxes.error.isEmpty()) << boxes.error.toStdString();

        // The TrimBox holds the cards in reading order: the first starts at its top-left corner,
        // the last ends at its bottom-right one.
        const QSizeF trimSize = layout->cardSlots().first().rotated ? card.canvasSize.transposed()
                                                                      : card.canvasSize;
        const QRectF first(boxes.trim.topLeft(), trimSize);
        QRectF last(QPointF(), trimSize);
        last.moveBottomRight(boxes.trim.bottomRight());
        const qreal bleed = layout->bleedPoints();
        const int bleedPixels = qFloor(bleed * PixelsPerPoint);
        for (const QRectF &trim : cards == 1 ? QList<QRectF>{first} : QList<QRectF>{first, last}) {
            SCOPED_TRACE(testing::Message() << "card at " << trim.x() << "," << trim.y());
            expectPrintedCard({cardWithBleed(sheet, trim, bleed, layout->cardSlots().first().rotated),
                               bleedPixels},
                              plain);
        }
    }
}

} // namespace
} // namespace velloria
