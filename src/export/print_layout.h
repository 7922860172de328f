#pragma once

#include "platform/system/result.h"

#include <QCoreApplication>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace velloria {

// How a PDF is made ready for printing: bleed (the background and edge art drawn past the card's
// trim), crop marks, and sheets holding 1, 2 or 4 cards at their real size.
struct PrintOptions {
    enum class Sheet { Card, A4, Letter, A5 }; // Card: a page the size of the card (and bleed)

    double bleedMm = 0;   // 0 to 5
    bool cropMarks = false;
    Sheet sheet = Sheet::Card;
    bool landscape = false;
    int perSheet = 1;     // 1, 2 or 4

    // The options of a print-ready PDF when a person turns it on: 3 mm bleed and crop marks on
    // a card-sized page.
    static PrintOptions printReady();
    bool isPlain() const { return *this == PrintOptions(); }
    friend bool operator==(const PrintOptions &, const PrintOptions &) = default;
};

// Where the cards of one sheet go, in points from the sheet's top-left corner.
class PrintLayout {
    Q_DECLARE_TR_FUNCTIONS(PrintLayout)

public:
    struct Slot {
        QRectF trim;          // the card's trim box on the sheet
        bool rotated = false; // turned a quarter to fit more cards
    };

    // Refused, naming the most that fit, when the sheet cannot hold that many cards with their
    // bleed and marks: "4 cards do not fit on an A5 sheet; at most 1 does."
    static Result<PrintLayout> make(const QSizeF &cardSize, const PrintOptions &options);

    const PrintOptions &options() const { return m_options; }
    QSizeF sheetSize() const { return m_sheetSize; } // the MediaBox
    // Not slots(): Qt defines that word away.
    const QList<Slot> &cardSlots() const { return m_slots; }
    qreal bleedPoints() const;

    // The crop marks of a sheet holding its first cards slots, in sheet points: a mark on each
    // cut line on every outer side of the cards, 3 mm out from their bleed and 5 mm long. Cards
    // abut, so a cut line two cards share gets one pair of marks; none between cards. Empty
    // without crop marks.
    QList<QLineF> cropMarks(int cards) const;
    // The trim box of the sheet's first cards: the card itself on a card page, the bounding box
    // of the cards' trims on a sheet of several.
    QRectF trimBox(int cards) const;

private:
    PrintOptions m_options;
    QSizeF m_sheetSize;
    QList<Slot> m_slots;
};

} // namespace velloria
