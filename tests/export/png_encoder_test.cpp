/*
 * Checks that PngEncoder::encode produces bytes that Qt's own PNG reader turns back into exactly
 * the source pixels. The first test covers the pixel formats in common use, and the second covers
 * a range of compression levels. sample() builds each source image, each test encodes and decodes
 * it, and both images are converted to ARGB32 before the pixel-for-pixel comparison. A null image
 * must encode to an empty byte array.
 */
#include "export/png_encoder.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velloria {
namespace {

// Soft edges, semi-transparent pixels and a transparent corner, in the given format and size.
QImage sample(QImage::Format format, const QSize &size)
{
    // Painting always happens in premultiplied ARGB32, and only the final conversion reaches the
    // case's format, so detail that Mono or Indexed8 cannot hold is lost before encoding and the
    // comparison measures the encoder alone.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 90, 140));
    painter.setPen(QPen(QColor(10, 120, 250), 1.5));
    // The ellipse starts at a fifth of the width and is 90% of the image's size, so it runs off
    // the right edge. For 1125x40 it spans x 225 to 1237.5, which leaves transparent columns on
    // the left and a clipped antialiased edge on the right.
    painter.drawEllipse(QRectF(QPointF(size.width() * 0.2, 0), QSizeF(size) * 0.9));
    painter.end();
    return image.convertToFormat(format);
}

TEST(PngEncoderTest, RoundTripsPixelsOfEveryCommonFormat)
{
    struct Case {
        QImage::Format format;
        QSize size;
    };
    const Case cases[] = {
        {QImage::Format_ARGB32_Premultiplied, QSize(1125, 40)},
        {QImage::Format_ARGB32, QSize(37, 53)},
        {QImage::Format_RGB32, QSize(64, 64)},
        {QImage::Format_RGB888, QSize(3, 5)},
        {QImage::Format_Grayscale8, QSize(17, 9)},
        {QImage::Format_ARGB32_Premultiplied, QSize(1, 1)},
        {QImage::Format_RGBA8888, QSize(30, 70)},
        {QImage::Format_Indexed8, QSize(21, 33)},
        {QImage::Format_Mono, QSize(19, 7)},
    };
    for (const Case &c : cases) {
        const QImage image = sample(c.format, c.size);
        const QByteArray png = PngEncoder::encode(image);
        const QImage decoded = QImage::fromData(png, "PNG");
        ASSERT_FALSE(decoded.isNull()) << int(c.format);
        // Both sides go through the same ARGB32 conversion, so semi-transparent premultiplied
        // pixels must survive encoding exactly as that conversion renders them, not merely look
        // alike.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32))
            << int(c.format) << ' ' << c.size.width() << 'x' << c.size.height();
    }
}

TEST(PngEncoderTest, EveryLevelGivesTheSamePixelsAndNullGivesNothing)
{
    const QImage image = sample(QImage::Format_ARGB32_Premultiplied, QSize(120, 90));
    // The levels include values outside 0 to 9. Whatever encode does with them, its output must
    // still decode to identical pixels.
    for (const int level : {-4, 0, 1, 6, 9, 42}) {
        const QImage decoded = QImage::fromData(PngEncoder::encode(image, level), "PNG");
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32)) << level;
    }
    EXPECT_TRUE(PngEncoder::encode(QImage()).isEmpty());
}

} // namespace
} // namespace velloria
