#pragma once

#include "export/print_layout.h"

class QPainter;

namespace velloria {

struct Card;

// Paints print sheets the one way, for the print-ready PDF and for the printer alike, so that a
// sheet printed at home matches the PDF: cards in their places with their bleed, and the crop
// marks of the sheet. The painter works in points from the sheet's top-left corner.
class PrintSheetPainter {
public:
    // Art past the card's edge shows in its bleed but never on the next card.
    static void paintCard(QPainter &painter, const Card &card, const PrintLayout &layout,
                          const PrintLayout::Slot &slot);
    // The marks of a sheet holding `cards` cards (nothing when the options have none), in black:
    // registration colour needs a separation colour space, which the PDF writer cannot paint.
    static void paintCropMarks(QPainter &painter, const PrintLayout &layout, int cards);
    // Every place of the sheet filled with the card, and the sheet's marks.
    static void paintSheet(QPainter &painter, const Card &card, const PrintLayout &layout);
};

} // namespace velloria
