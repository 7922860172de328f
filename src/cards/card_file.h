#pragma once

#include "cards/card_document.h"
#include "platform/system/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

namespace velloria {

// The bytes a card file keeps for bitmaps, by QImage::cacheKey(), so that saving the same card
// again does not encode its pictures again. Not thread-safe: one per writer.
class EncodedPictures {
public:
    QByteArray bytesFor(const Picture &picture);

private:
    QHash<qint64, QByteArray> m_bytes;
};

// The card file: one self-contained JSON document ("format": "velloria-card", "version": 1) with
// the card's pictures embedded as base64 PNG or JPEG. The format is described in
// docs/card-format.md.
class CardFile {
public:
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;
    static constexpr int Version = 1;
    // A decoded embedded picture may have at most this many pixels (4096 x 4096).
    static constexpr qint64 MaxPicturePixels = 4096LL * 4096LL;

    // The file's bytes. Bitmaps are embedded from Picture::encoded when it holds PNG or JPEG
    // bytes, otherwise as PNG (through `cache` when given).
    static QByteArray encode(const CardDocument &document, EncodedPictures *cache = nullptr);
    // A strict, bounded decoder: unknown keys are ignored, a newer major version is refused, and
    // every error says what is wrong in words a person can read. Decoded pictures keep their
    // bytes in Picture::encoded.
    static Result<CardDocument> decode(QByteArrayView bytes);
    // Reads at most MaxBytes (+1 to tell a larger file) from a regular file and decodes it.
    static Result<CardDocument> read(const QString &path);
};

} // namespace velloria
