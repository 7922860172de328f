#pragma once

#include <QByteArray>
#include <QImage>

namespace velloria {

// PNG files written straight with zlib, several times faster than Qt's writer on card-sized
// images: 8-bit RGBA (straight alpha), rows unfiltered, a fast deflate level.
class PngEncoder {
public:
    static constexpr int DefaultLevel = 3;

    // Empty for a null image or when zlib fails.
    static QByteArray encode(const QImage &image, int zlibLevel = DefaultLevel);
};

} // namespace velloria
