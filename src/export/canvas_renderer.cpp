#include "canvas_renderer.h"

#include "editor/card_painter.h"
#include "pdf_card_writer.h"
#include "png_encoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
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
    PdfCardWriter writer(&buffer, card.canvasSize);
    if (std::optional<Error> error = writer.addPage(card))
        return *error;
    if (std::optional<Error> error = writer.finish())
        return *error;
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
