#pragma once

#include "editor/card.h"
#include "platform/system/result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace velloria {

// Turns a card into export files with the one painting routine: a bitmap at the renderer scale
// encoded as JPEG or PNG, or a one-page vector PDF with its fonts embedded.
class CanvasRenderer {
public:
    // The renderer scale of the platform the card sizes were made for: 375 points become 1125 px.
    static constexpr qreal ScreenScale = Card::ExportScale;

    // The canvas size times the scale, each side rounded up.
    static QSize imageSize(const QSizeF &canvasSize, qreal scale = ScreenScale);
    // ARGB32 premultiplied; what the card leaves uncovered stays transparent.
    static QImage renderImage(const Card &card, qreal scale = ScreenScale);

    // JPEG at a compression quality clamped to 0 … 1 (1 is the best); no alpha. Empty on failure.
    static QByteArray encodeJpeg(const QImage &image, qreal compressionQuality);
    // PNG keeping the alpha channel. Empty on failure.
    static QByteArray encodePng(const QImage &image);

    // One page the size of the canvas in points; art as vector paths, fonts embedded.
    static Result<QByteArray> renderPdf(const Card &card);
    // renderPdf written to path, replacing any file there; the bytes written.
    static Result<QByteArray> writePdf(const Card &card, const QString &path);
};

} // namespace velloria
