#include "canvas_renderer.h"

#include "editor/card_painter.h"
#include "png_encoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace velloria {

namespace {

// The compression factor spans libjpeg's quality scale from 50 to 100, as the platform's encoder
// spans its own: 0 is the strongest compression that still looks right on cards (above 30 dB
// PSNR on every shipped card, about a quarter of the size of the best), 1 the best. libjpeg's
// lower qualities turn flat colours blotchy and text blocky.
constexpr int LowestJpegQuality = 50;

QByteArray encodeJpegBytes(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

// Rewrites the one page box in place with the exact size, padded with blanks to the same length
// so that every byte offset in the file stays valid. The writer's own box is rounded to whole
// points and printed with six decimals, so the exact size always fits.
bool setMediaBox(QByteArray &pdf, const QSizeF &size)
{
    static const QByteArray key("/MediaBox [");
    const qsizetype at = pdf.indexOf(key);
    if (at < 0 || pdf.indexOf(key, at + 1) >= 0)
        return false;
    const qsizetype start = at + key.size();
    const qsizetype end = pdf.indexOf(']', start);
    if (end < 0)
        return false;
    const auto number = [](qreal value) { return QByteArray::number(value, 'g', 10); };
    QByteArray box = "0 0 " + number(size.width()) + ' ' + number(size.height());
    if (box.size() > end - start)
        return false;
    box.append(QByteArray(end - start - box.size(), ' '));
    pdf.replace(start, box.size(), box);
    return true;
}

} // namespace

QSize CanvasRenderer::imageSize(const QSizeF &canvasSize, qreal scale)
{
    return QSize(int(std::ceil(canvasSize.width() * scale - 1e-9)),
                 int(std::ceil(canvasSize.height() * scale - 1e-9)));
}

QImage CanvasRenderer::renderImage(const Card &card, qreal scale)
{
    const QSize size = imageSize(card.canvasSize, scale);
    if (size.isEmpty() || !std::isfinite(scale))
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    // Stretched over the whole pixels (530.25 points at scale 3 fill 1591 rows, not 1590.75), so
    // the last row is covered like every other instead of left partly transparent.
    painter.scale(size.width() / card.canvasSize.width(), size.height() / card.canvasSize.height());
    CardPainter::paintCard(painter, card);
    return image;
}

QByteArray CanvasRenderer::encodeJpeg(const QImage &image, qreal compressionQuality)
{
    const qreal clamped = std::isfinite(compressionQuality) ? qBound(0.0, compressionQuality, 1.0)
                                                            : 0.0;
    return encodeJpegBytes(image,
                           LowestJpegQuality + qRound(clamped * (100 - LowestJpegQuality)));
}

QByteArray CanvasRenderer::encodePng(const QImage &image)
{
    return PngEncoder::encode(image);
}

Result<QByteArray> CanvasRenderer::renderPdf(const Card &card)
{
    if (card.canvasSize.isEmpty())
        return Error{QStringLiteral("The card has no size.")};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Velloria"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The writer measures pages in whole points, so it gets the card's size rounded up; the
        // page box is set to the exact size once the file is written (setMediaBox).
        const QSizeF wholePoints(std::ceil(card.canvasSize.width()),
                                 std::ceil(card.canvasSize.height()));
        writer.setPageSize(QPageSize(wholePoints, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        QPainter painter;
        if (!painter.begin(&writer))
            return Error{QStringLiteral("The PDF could not be started.")};
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        // Card points onto the writer's fine device units: what the painter must draw as a
        // bitmap gets the writer's high resolution instead of 72 dpi.
        const qreal unitsPerPoint = writer.resolution() / 72.0;
        painter.scale(unitsPerPoint, unitsPerPoint);
        // PDF pages grow upwards from their bottom edge: the card sits on the bottom of the
        // rounded-up page, which is the whole of the exact one.
        painter.translate(0, wholePoints.height() - card.canvasSize.height());
        CardPainter::paintCard(painter, card);
        if (!painter.end())
            return Error{QStringLiteral("The PDF could not be finished.")};
    }
    if (!setMediaBox(bytes, card.canvasSize))
        return Error{QStringLiteral("The PDF page could not be given the card's size.")};
    return bytes;
}

Result<QByteArray> CanvasRenderer::writePdf(const Card &card, const QString &path)
{
    Result<QByteArray> pdf = renderPdf(card);
    if (!pdf)
        return pdf;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size() || !file.commit())
        return Error{QStringLiteral("Could not write %1: %2").arg(path, file.errorString())};
    return pdf;
}

} // namespace velloria
