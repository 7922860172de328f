#pragma once

#include <QByteArray>
#include <QImage>

namespace velloria {

// PNG files written straight with libdeflate, several times faster than Qt's writer on card-sized
// images: 8-bit RGBA (straight alpha), rows unfiltered, a fast compression level.
class PngEncoder {
public:
    // libdeflate's levels run from 0 (stored) to 12; 1 already packs cards tighter than zlib's 3.
    static constexpr int DefaultLevel = 1;

    // Empty for a null image or when compression fails.
    static QByteArray encode(const QImage &image, int level = DefaultLevel);

    // The image data a PNG of it compresses: every row as RGBA led by its filter type 0 (none).
    static QByteArray filteredRows(const QImage &image);
};

} // namespace velloria
