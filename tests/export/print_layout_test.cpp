/*
 * Checks PrintLayout::make for a 375 by 530.25 point card. It checks the sheet size and card slots
 * for the common choices, the exact wording of each refusal, and, over every combination of
 * options, that the slots keep their bleed and mark room on the sheet without overlapping. Sizes
 * are in points, and Mm converts millimetres to points. MarkRoom is the extra margin the layout
 * must leave around each card's bleed when crop marks are on.
 */
#include "export/print_layout.h"
#include "print_options.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace velloria {
namespace {

const QSizeF CardSize(375, 530.25);
// 72 points per inch divided by 25.4 mm per inch, about 2.835 points per millimetre.
constexpr qreal Mm = 72.0 / 25.4;
// About 22.68 points, which matches the crop marks in the PDF writer test: 3 mm from the bleed
// plus 5 mm long.
constexpr qreal MarkRoom = 8 * Mm;

using test::printOptions;

// The tolerance is a hundredth of a point because the expected rectangles below are written to
// three decimals.
void expectNear(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), 0.01) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), 0.01) << "height";
}

// Where the cards land for the sheets people pick: upright when they fit upright, a quarter turn
// when only that fits two, abutting at their bleed, the block centred.
TEST(PrintLayoutTest, PlacesCardsOnTheSheet)
{
    using Sheet = PrintOptions::Sheet;
    // A 3 mm bleed, about 8.504 points.
    const qreal b3 = 3 * Mm;
    struct Case {
        const char *name;
        PrintOptions options;
        QSizeF sheet;
        QList<QRectF> trims;
        bool rotated;
    };
    // Expected positions are the block centred on the sheet. For A4 1-up, x = (595.276 - 375) / 2
    // = 110.138. For A4 2-up the turned cards are 530.25 wide and stack 750 tall, so x = (595.276
    // - 530.25) / 2 = 32.513 and y = (841.89 - 750) / 2 = 45.945.
    const QList<Case> cases{
        {"plain card page", PrintOptions(), CardSize, {QRectF(QPointF(0, 0), CardSize)}, false},
        {"print-ready card page", PrintOptions::printReady(),
         CardSize.grownBy({b3 + MarkRoom, b3 + MarkRoom, b3 + MarkRoom, b3 + MarkRoom}),
         {QRectF(QPointF(b3 + MarkRoom, b3 + MarkRoom), CardSize)}, false},
        {"A4 1-up centred", printOptions(Sheet::A4, 1), {595.276, 841.89},
         {QRectF(QPointF(110.138, 155.82), CardSize)}, false},
        {"A4 2-up turned and stacked", printOptions(Sheet::A4, 2), {595.276, 841.89},
         {QRectF(32.513, 45.945, 530.25, 375), QRectF(32.513, 420.945, 530.25, 375)}, true},
        {"A4 landscape 2-up side by side", printOptions(Sheet::A4, 2, 0, false, true), {841.89, 595.276},
         {QRectF(QPointF(45.945, 32.513), CardSize), QRectF(QPointF(420.945, 32.513), CardSize)},
         false},
        // 592.6 of 595.3 points wide: the cards' bleeds touch, the marks just fit.
        {"A4 2-up with bleed and marks", printOptions(Sheet::A4, 2, 3, true), {595.276, 841.89},
         {QRectF((595.276 - 530.25) / 2, (841.89 - 750) / 2 - b3, 530.25, 375),
          QRectF((595.276 - 530.25) / 2, (841.89 - 750) / 2 + 375 + b3, 530.25, 375)},
         true},
        {"Letter 2-up turned", printOptions(Sheet::Letter, 2), {612, 792},
         {QRectF(40.875, 21, 530.25, 375), QRectF(40.875, 396, 530.25, 375)}, true},
        {"A5 1-up", printOptions(Sheet::A5, 1), {419.528, 595.276},
         {QRectF(QPointF(22.264, 32.513), CardSize)}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<PrintLayout> layout = PrintLayout::make(CardSize, c.options);
        ASSERT_TRUE(layout.ok()) << layout.error().message.toStdString();
        // The sheet size is checked separately from the slots because the trim positions are only
        // meaningful relative to it.
        EXPECT_NEAR(layout->sheetSize().width(), c.sheet.width(), 0.001);
        EXPECT_NEAR(layout->sheetSize().height(), c.sheet.height(), 0.001);
        ASSERT_EQ(layout->cardSlots().size(), c.trims.size());
        for (qsizetype i = 0; i < c.trims.size(); ++i) {
            SCOPED_TRACE(i);
            // Slots are compared in list order, so the layout must list cards top to bottom or
            // left to right as the expected rectangles are written.
            expectNear(layout->cardSlots()[i].trim, c.trims[i]);
            EXPECT_EQ(layout->cardSlots()[i].rotated, c.rotated);
        }
    }
}

// Each refusal must name the largest count that does fit, with "does" for one and "do" for more.
// For A4 2-up with a 5 mm bleed and marks, each side needs 14.17 + 22.68 = 36.85 points, and
// 530.25 + 73.7 = 603.95 exceeds 595.28, so only one card fits.
TEST(PrintLayoutTest, RefusesWhatDoesNotFitNamingTheMostThatDoes)
{
    using Sheet = PrintOptions::Sheet;
    const struct {
        PrintOptions options;
        const char *message;
    } cases[] = {
        {printOptions(Sheet::A5, 4), "4 cards do not fit on an A5 sheet; at most 1 does."},
        {printOptions(Sheet::A4, 4, 0, false, true), "4 cards do not fit on an A4 sheet; at most 2 do."},
        {printOptions(Sheet::A4, 2, 5, true), "2 cards do not fit on an A4 sheet; at most 1 does."},
        {printOptions(Sheet::Letter, 2, 3, true), "2 cards do not fit on a Letter sheet; at most 1 does."},
        {printOptions(Sheet::Card, 2), "2 cards do not fit on a card-sized page; at most 1 does."},
        {printOptions(Sheet::A5, 1, 3, true),
         "A card does not fit on an A5 sheet with its bleed and crop marks."},
        {printOptions(Sheet::A4, 3), "Cards per sheet must be 1, 2 or 4."},
        {printOptions(Sheet::Card, 0), "Cards per sheet must be 1, 2 or 4."},
        {printOptions(Sheet::Card, 1, 5.5), "The bleed must be 0 to 5 mm."},
        {printOptions(Sheet::Card, 1, -1), "The bleed must be 0 to 5 mm."},
        {printOptions(Sheet::Card, 1, std::numeric_limits<double>::quiet_NaN()),
         "The bleed must be 0 to 5 mm."},
    };
    for (const auto &c : cases) {
        const Result<PrintLayout> layout = PrintLayout::make(CardSize, c.options);
        ASSERT_FALSE(layout.ok()) << c.message;
        EXPECT_EQ(layout.error().message.toStdString(), c.message);
    }
    // An empty card size is refused as well, whatever the options.
    EXPECT_FALSE(PrintLayout::make(QSizeF(), PrintOptions()).ok());
}

// Over every choice a person can make: a layout has the cards asked for, each with its bleed and
// the marks' room on the sheet, none over another; a refusal's "at most" count is one that works.
TEST(PrintLayoutTest, EveryLayoutKeepsBleedAndMarksOnTheSheet)
{
    using Sheet = PrintOptions::Sheet;
    // This sweeps 4 sheets, 2 orientations, 3 counts, 3 bleeds and marks on or off, 144
    // combinations in all.
    for (const Sheet sheet : {Sheet::Card, Sheet::A4, Sheet::Letter, Sheet::A5})
        for (const bool landscape : {false, true})
            for (const int perSheet : {1, 2, 4})
                for (const double bleedMm : {0.0, 3.0, 5.0})
                    for (const bool marks : {false, true}) {
                        const PrintOptions asked = printOptions(sheet, perSheet, bleedMm, marks, landscape);
                        SCOPED_TRACE(testing::Message() << int(sheet) << landscape << perSheet
                                                        << bleedMm << marks);
                        const Result<PrintLayout> layout = PrintLayout::make(CardSize, asked);
                        if (!layout.ok()) {
                            const QString message = layout.error().message;
                            // Refusals without an "at most" count, such as a single card that
                            // cannot fit, are skipped. For the others, 8 is the length of "at most
                            // " and one digit is read, which is enough since counts are 1, 2 or 4.
                            const qsizetype at = message.indexOf(QStringLiteral("at most "));
                            if (at < 0)
                                continue;
                            PrintOptions fewer = asked;
                            fewer.perSheet = message.mid(at + 8, 1).toInt();
                            // The count a refusal suggests must itself lay out successfully with
                            // every other option unchanged.
                            EXPECT_TRUE(PrintLayout::make(CardSize, fewer).ok());
                            continue;
                        }
                        const qreal bleed = bleedMm * Mm;
                        // Each card needs its bleed on every side, plus the mark room beyond that
                        // when marks are on.
                        const qreal room = bleed + (marks ? MarkRoom : 0);
                        const QRectF page(QPointF(0, 0), layout->sheetSize());
                        ASSERT_EQ(layout->cardSlots().size(), perSheet);
                        QRectF block;
                        for (const PrintLayout::Slot &slot : layout->cardSlots()) {
                            // A slot's width is the card's height when it is turned, so a slot of
                            // the wrong size or wrong rotation flag fails here.
                            EXPECT_NEAR(slot.trim.width(),
                                        slot.rotated ? CardSize.height() : CardSize.width(), 1e-9);
                            // Grown by the bleed, neighbouring cards may touch but not overlap.
                            // Abutting rectangles intersect in zero area, under the 1e-6 limit.
                            const QRectF bled = slot.trim.adjusted(-bleed, -bleed, bleed, bleed);
                            for (const PrintLayout::Slot &other : layout->cardSlots()) {
                                const QRectF otherBled =
                                    other.trim.adjusted(-bleed, -bleed, bleed, bleed);
                                if (&other == &slot)
                                    continue;
                                const QRectF overlap = bled.intersected(otherBled);
                                EXPECT_LT(overlap.width() * overlap.height(), 1e-6);
                            }
                            // The union of every card's bleed and mark room must lie on the page
                            // within a thousandth of a point, and its centre must match the page's
                            // centre.
                            block |= slot.trim.adjusted(-room, -room, room, room);
                        }
                        EXPECT_GE(block.left(), -1e-3);
                        EXPECT_GE(block.top(), -1e-3);
                        EXPECT_LE(block.right(), page.right() + 1e-3);
                        EXPECT_LE(block.bottom(), page.bottom() + 1e-3);
                        EXPECT_NEAR(block.center().x(), page.center().x(), 1e-6);
                        EXPECT_NEAR(block.center().y(), page.center().y(), 1e-6);
                    }
}

} // namespace
} // namespace velloria
