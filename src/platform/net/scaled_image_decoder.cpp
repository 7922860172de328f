/*
 * Reads the picture's size from its header through QImageReader on an in-memory buffer, refuses it
 * undecoded when it is far larger than the drawn size, and otherwise decodes it scaled down to the
 * smallest size that covers the drawn area.
 */
#include "platform/net/scaled_image_decoder.h"

#include <QBuffer>
#include <QImageReader>

namespace velloria {

ScaledImageDecoder::Decoded ScaledImageDecoder::decode(const QByteArray &bytes, const QSize &drawn)
{
    Decoded decoded;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    decoded.fullSize = reader.size();
    const QSize full = decoded.fullSize;
    if (!full.isValid() || full.isEmpty()) {
        decoded.problem = Problem::NotAPicture;
        return decoded;
    }
    const QSize wanted = drawn.expandedTo(QSize(1, 1));
    const auto farLarger = [](int side, int drawnSide) {
        // Both limits must be passed: with a drawn width of 100, a 2048-wide picture is decoded
        // and a 3000-wide one refused (over 400), while with a width of 1000 a 3000-wide one
        // passes.
        return side > AlwaysDecodedSide && qint64(side) > qint64(MaxOversize) * drawnSide;
    };
    if (farLarger(full.width(), wanted.width()) || farLarger(full.height(), wanted.height())) {
        decoded.problem = Problem::TooLarge;
        return decoded;
    }
    const QSize cover = full.scaled(wanted, Qt::KeepAspectRatioByExpanding);
    const bool shrink = cover.width() < full.width();
    if (shrink)
        reader.setScaledSize(cover);
    QImage image = reader.read();
    if (image.isNull()) {
        decoded.problem = Problem::NotAPicture;
        return decoded;
    }
    // Not every format scales while it decodes.
    if (shrink && image.size() != cover)
        image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    decoded.image = std::move(image);
    return decoded;
}

} // namespace velloria
