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
    painter.scale(scale, scale);
    CardPainter::paintCard(painter, card);
    return image;
}

QByteArray CanvasRenderer::encodeJpeg(const QImage &image, qreal compressionQuality)
{
    const qreal clamped = std::isfinite(compressionQuality) ? qBound(0.0, compressionQuality, 1.0)
                                                            : 0.0;
    return encodeJpegBytes(image, qRound(clamped * 100));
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
        writer.setPageSize(QPageSize(card.canvasSize, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        QPainter painter;
        if (!painter.begin(&writer))
            return Error{QStringLiteral("The PDF could not be started.")};
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        // Card points onto the writer's fine device units: what the painter must draw as a
        // bitmap (tinted art) gets the writer's high resolution instead of 72 dpi.
        const qreal unitsPerPoint = writer.resolution() / 72.0;
        painter.scale(unitsPerPoint, unitsPerPoint);
        CardPainter::paintCard(painter, card);
        if (!painter.end())
            return Error{QStringLiteral("The PDF could not be finished.")};
    }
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
