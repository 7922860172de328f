#pragma once

#include <QSizeF>

class QPainter;
class QPdfWriter;

namespace velloria {

// What the card PDFs share about pages: the PDF writer measures pages in whole points, so a page
// is made that size and its exact box is set afterwards, with the content at the bottom of the
// rounded-up page (PDF pages grow upwards from their bottom edge).
class PdfPages {
public:
    static QSizeF wholePoints(const QSizeF &size);
    // Starts painting on the writer's first page, of `size` rounded up to whole points; false
    // when the PDF cannot be started.
    static bool begin(QPdfWriter &writer, QPainter &painter, const QSizeF &size);
    // Puts the painter in points with the exact page at the bottom of the rounded-up one. What
    // must be drawn as a bitmap gets the writer's fine resolution instead of 72 dpi.
    static void placeExactPage(QPdfWriter &writer, QPainter &painter, const QSizeF &size);
};

} // namespace velloria
