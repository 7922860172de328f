#include "png_encoder.h"

#include <QtEndian>

#include <libdeflate.h>

#include <cstring>
#include <memory>

namespace velloria {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureSize = 8;
// Length, type and CRC around each chunk's data.
constexpr qsizetype ChunkOverhead = 12;
constexpr qsizetype HeaderSize = 13;

struct CompressorDeleter {
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

void putUint32(char *at, quint32 value)
{
    qToBigEndian(value, at);
}

// Length, type, data and CRC of a chunk whose data already sits at at + 8.
qsizetype finishChunk(char *at, const char (&type)[5], qsizetype dataSize)
{
    putUint32(at, quint32(dataSize));
    std::memcpy(at + 4, type, 4);
    putUint32(at + 8 + dataSize, quint32(libdeflate_crc32(0, at + 4, size_t(dataSize + 4))));
    return dataSize + ChunkOverhead;
}

// Rows are converted a strip at a time, by Qt's own converters: the strip stays in the cache
// between converting and copying, and no copy of the whole image is made. A strip of a card's
// rows stays under the allocator's 128 KB limit for fresh pages, so its memory is reused.
constexpr int StripRows = 16;

} // namespace

QByteArray PngEncoder::filteredRows(const QImage &image)
{
    // Pictures with a colour table (or pixels smaller than a byte) are rare here: they are
    // converted whole first, so that the strips are views of whole-byte pixels.
    const QImage source = image.colorCount() > 0 || image.depth() < 8
                              ? image.convertToFormat(QImage::Format_ARGB32)
                              : image;
    if (source.isNull())
        return {};
    const qsizetype rowBytes = qsizetype(source.width()) * 4;
    QByteArray rows(source.height() * (rowBytes + 1), Qt::Uninitialized);
    char *out = rows.data();
    for (int top = 0; top < source.height(); top += StripRows) {
        const int count = qMin(StripRows, source.height() - top);
        // A view of the strip's rows in place; converting it leaves the image untouched.
        const QImage strip(source.constScanLine(top), source.width(), count,
                           source.bytesPerLine(), source.format());
        const QImage rgba = strip.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull())
            return {};
        for (int y = 0; y < count; ++y) {
            *out++ = 0;
            std::memcpy(out, rgba.constScanLine(y), size_t(rowBytes));
            out += rowBytes;
        }
    }
    return rows;
}

QByteArray PngEncoder::encode(const QImage &image, int level)
{
    const QByteArray rows = filteredRows(image);
    if (rows.isEmpty())
        return {};
    // A compressor's tables are large and paged in afresh by each new one: each thread keeps its
    // last, for the next export at the same level.
    thread_local int compressorLevel = -1;
    thread_local Compressor compressor;
    level = qBound(0, level, 12);
    if (!compressor || compressorLevel != level) {
        compressor.reset(libdeflate_alloc_compressor(level));
        compressorLevel = level;
    }
    if (!compressor)
        return {};
    const qsizetype bound =
        qsizetype(libdeflate_zlib_compress_bound(compressor.get(), size_t(rows.size())));

    // The file is built in one buffer: the compressed rows go straight into their chunk, and the
    // untouched rest of the worst-case room is never paged in.
    QByteArray png(SignatureSize + 3 * ChunkOverhead + HeaderSize + bound, Qt::Uninitialized);
    char *at = png.data();
    std::memcpy(at, Signature, SignatureSize);
    at += SignatureSize;

    putUint32(at + 8, quint32(image.width()));
    putUint32(at + 12, quint32(image.height()));
    // Bit depth 8, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
    std::memcpy(at + 16, "\x08\x06\x00\x00\x00", 5);
    at += finishChunk(at, "IHDR", HeaderSize);

    const size_t packed = libdeflate_zlib_compress(compressor.get(), rows.constData(),
                                                   size_t(rows.size()), at + 8, size_t(bound));
    if (packed == 0)
        return {};
    at += finishChunk(at, "IDAT", qsizetype(packed));
    at += finishChunk(at, "IEND", 0);
    png.truncate(at - png.constData());
    png.squeeze();
    return png;
}

} // namespace velloria
