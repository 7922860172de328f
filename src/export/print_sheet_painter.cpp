/*
 * Paints cards and crop marks in sheet points. paintCard() clips to a card's bleed box and moves
 * the origin to the card, and paintSheet() fills every slot with one card and then adds the marks.
 */
#include "print_sheet_painter.h"

#include "editor/card_painter.h"

#include <QPainter>

namespace velloria {

namespace {

constexpr qreal MarkWidth = 0.25;

} // namespace

void PrintSheetPainter::paintCard(QPainter &painter, const Card &card, const PrintLayout &layout,
                                  const PrintLayout::Slot &slot)
{
    const qreal bleed = layout.bleedPoints();
    painter.save();
    // Intersecting keeps any clip the caller has already set.
    painter.setClipRect(slot.trim.adjusted(-bleed, -bleed, bleed, bleed), Qt::IntersectClip);
    if (slot.rotated) {
        // Rotating by 90° about the top-right corner puts the card's top-left there, with its x
        // axis running down the sheet.
        painter.translate(slot.trim.topRight());
        painter.rotate(90);
    } else {
        painter.translate(slot.trim.topLeft());
    }
    CardPainter::paintCard(painter, card, bleed);
    painter.restore();
}

void PrintSheetPainter::paintCropMarks(QPainter &painter, const PrintLayout &layout, int cards)
{
    painter.save();
    QPen pen(Qt::black, MarkWidth);
    // Flat caps end each 0.25 pt line exactly at its length, without extending it.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const QLineF &mark : layout.cropMarks(cards))
        painter.drawLine(mark);
    painter.restore();
}

void PrintSheetPainter::paintSheet(QPainter &painter, const Card &card, const PrintLayout &layout)
{
    for (const PrintLayout::Slot &slot : layout.cardSlots())
        paintCard(painter, card, layout, slot);
    paintCropMarks(painter, layout, int(layout.cardSlots().size()));
}

} // namespace velloria
