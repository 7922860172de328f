/*
 * Sets up a QPdfWriter and its painter for pages whose size need not be whole points. begin()
 * makes the first page the rounded-up size and starts the painter. Once painting has begun,
 * placeExactPage() switches the painter to points and moves the content down to the bottom of that
 * page.
 */
#include "pdf_pages.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace velloria {

QSizeF PdfPages::wholePoints(const QSizeF &size)
{
    // Rounds each side up, so the page is never smaller than the card: 419.5 × 595.3 becomes 420 ×
    // 596.
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

bool PdfPages::begin(QPdfWriter &writer, QPainter &painter, const QSizeF &size)
{
    writer.setCreator(QStringLiteral("Velloria"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // ExactMatch keeps Qt from snapping a size close to a standard one onto that standard size.
    writer.setPageSize(
        QPageSize(wholePoints(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    return true;
}

void PdfPages::placeExactPage(QPdfWriter &writer, QPainter &painter, const QSizeF &size)
{
    const qreal unitsPerPoint = writer.resolution() / 72.0;
    painter.scale(unitsPerPoint, unitsPerPoint);
    // Example: a height of 841.89 pt makes a 842 pt page, so everything is drawn 0.11 pt lower and
    // the unused strip is left at the top.
    painter.translate(0, wholePoints(size).height() - size.height());
}

} // namespace velloria
