#include "print_layout.h"

#include <algorithm>

namespace velloria {

namespace {

constexpr qreal PointsPerMm = 72.0 / 25.4;
constexpr qreal MarkSpaceMm = 3;

QSizeF sheetPoints(PrintOptions::Sheet sheet)
{
    switch (sheet) {
    case PrintOptions::Sheet::A4:
        return {210 * PointsPerMm, 297 * PointsPerMm};
    case PrintOptions::Sheet::Letter:
        return {612, 792};
    case PrintOptions::Sheet::A5:
        return {148 * PointsPerMm, 210 * PointsPerMm};
    case PrintOptions::Sheet::Card:
        break;
    }
    return {};
}

QString sheetName(PrintOptions::Sheet sheet)
{
    switch (sheet) {
    case PrintOptions::Sheet::A4:
        return QStringLiteral("an A4");
    case PrintOptions::Sheet::Letter:
        return QStringLiteral("a Letter");
    case PrintOptions::Sheet::A5:
        return QStringLiteral("an A5");
    case PrintOptions::Sheet::Card:
        break;
    }
    return QStringLiteral("a card-sized");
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
    return m_options.bleedMm * PointsPerMm;
}

Result<PrintLayout> PrintLayout::make(const QSizeF &cardSize, const PrintOptions &options)
{
    PrintLayout layout;
    layout.m_options = options;
    const qreal margin = (options.bleedMm + (options.cropMarks ? MarkSpaceMm : 0)) * PointsPerMm;
    if (options.sheet == PrintOptions::Sheet::Card) {
        layout.m_sheetSize = cardSize + QSizeF(2 * margin, 2 * margin);
        layout.m_slots.append(Slot{QRectF(QPointF(margin, margin), cardSize), false});
        return layout;
    }
    QSizeF sheet = sheetPoints(options.sheet);
    if (options.landscape)
        sheet.transpose();
    layout.m_sheetSize = sheet;
    int most = 0;
    for (const bool rotated : {false, true}) {
        const QSizeF card = rotated ? cardSize.transposed() : cardSize;
        const QSizeF cell = card + QSizeF(2 * margin, 2 * margin);
        const int columns = int(sheet.width() / cell.width());
        const int rows = int(sheet.height() / cell.height());
        most = std::max(most, columns * rows);
        if (columns * rows < options.perSheet)
            continue;
        const int usedColumns = std::min(columns, options.perSheet);
        const int usedRows = (options.perSheet + usedColumns - 1) / usedColumns;
        const QPointF origin((sheet.width() - usedColumns * cell.width()) / 2,
                             (sheet.height() - usedRows * cell.height()) / 2);
        for (int index = 0; index < options.perSheet; ++index) {
            const QPointF cellCorner(origin.x() + (index % usedColumns) * cell.width(),
                                     origin.y() + (index / usedColumns) * cell.height());
            layout.m_slots.append(
                Slot{QRectF(cellCorner + QPointF(margin, margin), card), rotated});
        }
        return layout;
    }
    return Error{QStringLiteral("%1 cards do not fit on %2 sheet; at most %3 does.")
                     .arg(options.perSheet)
                     .arg(sheetName(options.sheet))
                     .arg(most)};
}

} // namespace velloria
