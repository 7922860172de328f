#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace velloria {

// Turns the bytes of a picture into the copy a view draws at a given size, without ever holding a
// full-size copy of a picture far larger than that: the size is read from the header first, a
// picture more than MaxOversize times the drawn size on a side, and more than AlwaysDecodedSide,
// is refused undecoded, and the rest is decoded scaled down to cover the drawn size. Safe to run
// on any thread.
class ScaledImageDecoder {
public:
    // Room for pictures served at a higher density than the view's, and no more.
    static constexpr int MaxOversize = 4;
    // A side this long is decoded for any view: a card's background shown as a thumbnail is
    // about 12 times its cell, and decoding it costs at most 16 MB for a moment.
    static constexpr int AlwaysDecodedSide = 2048;

    enum class Problem { None, NotAPicture, TooLarge };
    struct Decoded {
        QImage image;
        Problem problem = Problem::None;
        QSize fullSize; // as the header gives it; invalid when the bytes are not a picture
    };

    // `drawn` is in device pixels; the image covers it (aspect kept, never enlarged).
    static Decoded decode(const QByteArray &bytes, const QSize &drawn);
};

} // namespace velloria
