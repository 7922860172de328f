/*
 * Works out where cards go on a print sheet, and the crop marks around them, from the card size
 * and the print options. make() checks the options and picks a sheet size. It then uses bestGrid()
 * to choose how many columns and rows to use and whether to turn the cards. From that grid it
 * stores one slot per card: the trim rectangle, centred in points on the sheet. cropMarks() and
 * trimBox() read those slots later, counting only the cards that are actually on a sheet, which
 * may be fewer than the slots when the last sheet is only partly filled.
 */
#include "print_layout.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace velloria {

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 3 mm of bleed is about 8.504 pt.
constexpr qreal PointsPerMm = 72.0 / 25.4;
// Crop marks start 3 mm outside the bleed and run 5 mm, so they need 8 mm around the cards.
constexpr qreal MarkGapMm = 3;
constexpr qreal MarkLengthMm = 5;
constexpr qreal MaxBleedMm = 5;
// Sheet sizes are given to a thousandth of a point; a layout that fills one exactly still fits.
constexpr qreal Tolerance = 1e-3;
// The only cards-per-sheet values accepted; make() also tries each one to find the most that fit.
constexpr std::array<int, 3> Counts{1, 2, 4};


// The sheet's portrait size in points. A card-sized page has no fixed size, so it returns an empty
// size.
QSizeF portraitSize(PrintOptions::Sheet sheet)
{
    switch (sheet) {
    case PrintOptions::Sheet::A4:
        return {595.276, 841.89};
    case PrintOptions::Sheet::Letter:
        return {612, 792};
    case PrintOptions::Sheet::A5:
        return {419.528, 595.276};
    case PrintOptions::Sheet::Card:
        break;
    }
    return {};
}

QString sheetName(PrintOptions::Sheet sheet)
{
    switch (sheet) {
    case PrintOptions::Sheet::A4:
        return PrintLayout::tr("an A4 sheet");
    case PrintOptions::Sheet::Letter:
        return PrintLayout::tr("a Letter sheet");
    case PrintOptions::Sheet::A5:
        return PrintLayout::tr("an A5 sheet");
    case PrintOptions::Sheet::Card:
        break;
    }
    return PrintLayout::tr("a card-sized page");
}

// Cards abut at their bleed edges, so a cut a little off the line shows background and never the
// next card; the marks sit once around the whole block.
struct Grid {
    int columns = 1;
    int rows = 1;
    bool rotated = false;
    QSizeF cell;  // one card with its bleed
    QSizeF block; // all cards with the room for marks around them
};

// The arrangement of count cards that leaves the widest margin on the sheet; upright cards
// whenever any upright arrangement fits, as turning them is only for fitting more.
std::optional<Grid> bestGrid(const QSizeF &card, int count, qreal bleed, qreal margin,
                             const QSizeF &sheet)
{
    for (const bool rotated : {false, true}) {
        std::optional<Grid> best;
        // A grid fits when its slack is at least -Tolerance. Because of this starting value, a
        // grid that overshoots by less than a thousandth of a point still counts.
        qreal bestSlack = -Tolerance;
        const QSizeF trim = rotated ? card.transposed() : card;
        const QSizeF cell = trim.grownBy({bleed, bleed, bleed, bleed});
        for (int columns = 1; columns <= count; ++columns) {
            // Only exact divisions are tried: for 4 cards that is 1×4, 2×2 and 4×1, and 3 columns
            // is skipped.
            if (count % columns != 0)
                continue;
            const int rows = count / columns;
            const QSizeF block(columns * cell.width() + 2 * margin,
                               rows * cell.height() + 2 * margin);
            // The smaller of the two leftover margins. With `>=`, an equal slack found later
            // replaces the earlier one, so a tie goes to more columns.
            const qreal slack = qMin(sheet.width() - block.width(), sheet.height() - block.height());
            if (slack >= bestSlack) {
                best = Grid{columns, rows, rotated, cell, block};
                bestSlack = slack;
            }
        }
        // Turned cards are tried only when no upright grid fits. Example: cards of 360 × 504 pt
        // with 3 mm bleed and marks, 2 on portrait A4. Upright, 1×2 is 1087 pt tall and 2×1 is 799
        // pt wide, so neither fits. Turned, 1×2 is 566 × 799 pt and fits.
        if (best)
            return best;
    }
    return std::nullopt;
}

// `most` is 0 when not even one card fits, which picks the wording without a count.
QString tooMany(const PrintOptions &options, int most)
{
    const QString where = sheetName(options.sheet);
    if (most == 0) {
        return (options.cropMarks ? PrintLayout::tr("A card does not fit on %1 with its bleed and crop marks.")
                                  : PrintLayout::tr("A card does not fit on %1 with its bleed."))
            .arg(where);
    }
    return (most == 1 ? PrintLayout::tr("%1 cards do not fit on %2; at most %3 does.")
                      : PrintLayout::tr("%1 cards do not fit on %2; at most %3 do."))
        .arg(options.perSheet)
        .arg(where)
        .arg(most);
}

} // namespace

PrintOptions PrintOptions::printReady()
{
    PrintOptions options;
    options.bleedMm = 3;
    options.cropMarks = true;
    return options;
}

qreal PrintLayout::bleedPoints() const
{
    // Converts the bleed from millimetres to points.
    return m_options.bleedMm * PointsPerMm;
}

QRectF PrintLayout::trimBox(int cards) const
{
    QRectF box;
    // The count is clamped to the number of slots. Uniting with the empty starting box gives just
    // the first trim.
    for (qsizetype i = 0; i < qMin<qsizetype>(cards, m_slots.size()); ++i)
        box |= m_slots[i].trim;
    return box;
}

QList<QLineF> PrintLayout::cropMarks(int cards) const
{
    QList<QLineF> marks;
    const QRectF trims = trimBox(cards);
    if (!m_options.cropMarks || trims.isEmpty())
        return marks;
    const qreal bleed = bleedPoints();
    const qreal gap = MarkGapMm * PointsPerMm;
    const qreal length = MarkLengthMm * PointsPerMm;
    // The line where each mark starts, 3 mm outside the bleed of the outer cards; each mark then
    // runs `length` further outward.
    const QRectF inner = trims.adjusted(-bleed - gap, -bleed - gap, bleed + gap, bleed + gap);
    QList<qreal> columns;
    QList<qreal> rows;
    // Collects each cut position only once, so cards in one row share a single pair of marks for
    // their top line. Neighbouring cards' trims are 2 × bleed apart, so their side lines stay
    // separate unless the bleed is 0. Example: two cards side by side with 3 mm bleed give four x
    // positions and two y positions, which make 8 vertical and 4 horizontal marks.
    const auto addOnce = [](QList<qreal> &cuts, qreal at) {
        for (const qreal cut : std::as_const(cuts)) {
            if (qAbs(cut - at) < Tolerance)
                return;
        }
        cuts.append(at);
    };
    for (qsizetype i = 0; i < qMin<qsizetype>(cards, m_slots.size()); ++i) {
        const QRectF &trim = m_slots[i].trim;
        addOnce(columns, trim.left());
        addOnce(columns, trim.right());
        addOnce(rows, trim.top());
        addOnce(rows, trim.bottom());
    }
    for (const qreal x : std::as_const(columns)) {
        marks.append(QLineF(x, inner.top(), x, inner.top() - length));
        marks.append(QLineF(x, inner.bottom(), x, inner.bottom() + length));
    }
    for (const qreal y : std::as_const(rows)) {
        marks.append(QLineF(inner.left(), y, inner.left() - length, y));
        marks.append(QLineF(inner.right(), y, inner.right() + length, y));
    }
    return marks;
}

Result<PrintLayout> PrintLayout::make(const QSizeF &cardSize, const PrintOptions &options)
{
    // Written as negations so that a NaN size or bleed is refused too.
    if (!(cardSize.width() > 0 && cardSize.height() > 0))
        return Error{tr("The card has no size.")};
    if (!(options.bleedMm >= 0 && options.bleedMm <= MaxBleedMm))
        return Error{tr("The bleed must be 0 to 5 mm.")};
    if (std::find(Counts.begin(), Counts.end(), options.perSheet) == Counts.end())
        return Error{tr("Cards per sheet must be 1, 2 or 4.")};

    PrintLayout layout;
    layout.m_options = options;
    const qreal bleed = layout.bleedPoints();
    // With crop marks there is 8 mm of room on every side of the block; without them there is
    // none.
    const qreal margin = options.cropMarks ? (MarkGapMm + MarkLengthMm) * PointsPerMm : 0;

    QSizeF sheet;
    std::optional<Grid> grid;
    int most = 0;
    // A card page is exactly the card, its bleed and the mark margin, so the grid always fits. It
    // can hold only one card, which is why `most` is 1 here.
    if (options.sheet == PrintOptions::Sheet::Card) {
        // The page is the card's own: it has no orientation of its own to choose.
        grid = Grid();
        grid->cell = cardSize.grownBy({bleed, bleed, bleed, bleed});
        grid->block = grid->cell.grownBy({margin, margin, margin, margin});
        sheet = grid->block;
        most = 1;
        if (options.perSheet != 1)
            grid.reset();
    } else {
        const QSizeF portrait = portraitSize(options.sheet);
        sheet = options.landscape ? portrait.transposed() : portrait;
        // Leaves `most` at the largest of the counts that fits, which is used in the refusal
        // message.
        for (const int count : Counts) {
            if (bestGrid(cardSize, count, bleed, margin, sheet))
                most = count;
        }
        grid = bestGrid(cardSize, options.perSheet, bleed, margin, sheet);
    }

    if (!grid)
        return Error{tooMany(options, most)};

    layout.m_sheetSize = sheet;
    // Centres the block on the sheet; adding the margin moves the origin past the room kept for
    // marks.
    const QPointF origin((sheet.width() - grid->block.width()) / 2 + margin,
                         (sheet.height() - grid->block.height()) / 2 + margin);
    const QSizeF trim = grid->rotated ? cardSize.transposed() : cardSize;
    for (int row = 0; row < grid->rows; ++row) {
        for (int column = 0; column < grid->columns; ++column) {
            const QPointF cell = origin + QPointF(column * grid->cell.width(),
                                                  row * grid->cell.height());
            // Cells abut, and the trim sits one bleed inside its cell. A turned card gets the card
            // size with its sides swapped.
            layout.m_slots.append({QRectF(cell + QPointF(bleed, bleed), trim), grid->rotated});
        }
    }
    return layout;
}

} // namespace velloria
