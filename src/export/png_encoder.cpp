#include "png_encoder.h"

#include <QtEndian>

#include <zlib.h>

#include <array>

namespace velloria {

namespace {

void appendUint32(QByteArray &out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

void appendChunk(QByteArray &out, const char (&type)[5], const QByteArray &data)
{
    appendUint32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *crcStart = reinterpret_cast<const Bytef *>(out.constData() + start);
    appendUint32(out, quint32(crc32(crc32(0, nullptr, 0), crcStart, uInt(out.size() - start))));
}

// The rows, each led by filter type 0 (none), as one zlib stream. Filtering was measured on
// cards: the none filter gives both the smallest and the fastest files at the fast levels.
QByteArray deflateRows(const QImage &rgba, int level)
{
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK)
        return {};
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    QByteArray out;
    out.resize(qsizetype(deflateBound(&stream, uLong((rowBytes + 1) * rgba.height()))));
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    std::array<Bytef, 1> filter{0};
    bool ok = true;
    for (int y = 0; y < rgba.height() && ok; ++y) {
        const bool last = y == rgba.height() - 1;
        stream.next_in = filter.data();
        stream.avail_in = 1;
        ok = deflate(&stream, Z_NO_FLUSH) == Z_OK;
        stream.next_in = const_cast<Bytef *>(rgba.constScanLine(y));
        stream.avail_in = uInt(rowBytes);
        const int status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        ok = ok && (last ? status == Z_STREAM_END : status == Z_OK) && stream.avail_in == 0;
    }
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return ok ? out : QByteArray();
}

} // namespace

QByteArray PngEncoder::encode(const QImage &image, int zlibLevel)
{
    if (image.isNull())
        return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return {};
    const QByteArray pixels = deflateRows(rgba, qBound(0, zlibLevel, 9));
    if (pixels.isEmpty())
        return {};

    QByteArray header;
    appendUint32(header, quint32(rgba.width()));
    appendUint32(header, quint32(rgba.height()));
    // Bit depth 8, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
    header.append("\x08\x06\x00\x00\x00", 5);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(pixels.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", pixels);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace velloria
