/*
 * Paints a card into an SVG file with CardPainter and builds the rsvg-convert command line that
 * rasterises that file, so both can be compared with the image export at one pixel size.
 */
#include "card_svg.h"

#include "editor/card_painter.h"
#include "export/canvas_renderer.h"

#include <QPainter>
#include <QStringList>
#include <QSvgGenerator>

namespace velloria::bench {

void writeCardSvg(const Card &card, const QString &path)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(card.canvasSize.toSize());
    // The view box is in canvas units, so rsvg-convert's -w and -h scale the drawing to the
    // export's pixels.
    generator.setViewBox(QRectF(QPointF(0, 0), card.canvasSize));
    // The painter ends painting when it goes out of scope, and only then does the generator finish
    // the file.
    QPainter painter(&generator);
    CardPainter::paintCard(painter, card);
}

QStringList rsvgArguments(const Card &card, const QString &svg, const QString &png)
{
    const QSize size = CanvasRenderer::imageSize(card.canvasSize);
    return {QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
            QString::number(size.height()), QStringLiteral("-o"), png, svg};
}

} // namespace velloria::bench
