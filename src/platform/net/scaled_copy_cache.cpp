/*
 * Stores and reads scaled pictures as raw files: five 32-bit header fields, then four bytes per
 * pixel row by row, each file named by hashing the address, the size and the source stamp. stampOf
 * and pathFor make the name; read and write use only their arguments and the constants here, and
 * share no state.
 */
#include "platform/net/scaled_copy_cache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velloria {

namespace {

constexpr quint32 Magic = 0x564c5343; // "VLSC"
constexpr quint32 Version = 1;
// Five quint32 fields: magic, version, width, height and format.
constexpr int HeaderBytes = 5 * 4;
// Copies are made for views; nothing drawn on screen needs more.
constexpr int MaxSide = 8192;

} // namespace

QString ScaledCopyCache::stampOf(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile())
        return {};
    // A 120000-byte file modified at epoch millisecond 5000 gives "120000-5000"; rewriting the
    // source changes the stamp, and with it the copy's name.
    return QStringLiteral("%1-%2").arg(info.size()).arg(
        info.lastModified().toMSecsSinceEpoch());
}

QString ScaledCopyCache::pathFor(const QUrl &url, const QSize &size,
                                 const QString &sourceStamp) const
{
    // No stamp or no directory means no copy at all; read and write both turn down an empty path.
    if (sourceStamp.isEmpty() || m_dir.isEmpty())
        return {};
    const QByteArray key = url.toEncoded() + ' ' + QByteArray::number(size.width()) + 'x'
                           + QByteArray::number(size.height()) + ' ' + sourceStamp.toLatin1();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    return m_dir + QStringLiteral("/scaled/") + QString::fromLatin1(hash.toHex());
}

std::optional<QImage> ScaledCopyCache::read(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() < HeaderBytes)
        return std::nullopt;
    QDataStream in(&file);
    quint32 magic = 0, version = 0, width = 0, height = 0, format = 0;
    in >> magic >> version >> width >> height >> format;
    const bool knownFormat = format == QImage::Format_ARGB32_Premultiplied
                             || format == QImage::Format_RGB32;
    // Any mismatch reads as no copy, so a truncated or foreign file only means the picture is
    // decoded again.
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version || !knownFormat
        || width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return std::nullopt;
    // Both accepted formats use four bytes per pixel, so a 100x50 copy must be exactly 20 + 20000
    // bytes long.
    const qint64 pixelBytes = qint64(width) * height * 4;
    if (file.size() != HeaderBytes + pixelBytes)
        return std::nullopt;
    QImage image{int(width), int(height), QImage::Format(format)};
    if (image.isNull())
        return std::nullopt;
    for (int y = 0; y < image.height(); ++y) {
        // Each row is read straight into the image's own row memory, and a short read rejects the
        // whole copy.
        if (file.read(reinterpret_cast<char *>(image.scanLine(y)), qint64(width) * 4)
            != qint64(width) * 4)
            return std::nullopt;
    }
    return image;
}

bool ScaledCopyCache::write(const QString &path, const QImage &image)
{
    if (path.isEmpty() || image.isNull() || image.width() > MaxSide || image.height() > MaxSide)
        return false;
    // Converted to one of the two formats read accepts, keeping alpha when the image has any.
    const QImage copy = image.hasAlphaChannel()
                            ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            : image.convertToFormat(QImage::Format_RGB32);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out << Magic << Version << quint32(copy.width()) << quint32(copy.height())
        << quint32(copy.format());
    for (int y = 0; y < copy.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(copy.constScanLine(y)), copy.width() * 4);
    // A stream error skips commit, and the temporary file is then discarded without replacing an
    // existing copy.
    return out.status() == QDataStream::Ok && file.commit();
}

} // namespace velloria
