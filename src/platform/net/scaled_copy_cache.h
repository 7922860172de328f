#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

namespace velloria {

// Scaled copies of pictures kept on disk, so that a picture once shown at a size is read back at
// that size instead of being decoded again from its full-size file (a card background decodes in
// about 16 ms, its copy reads in well under one). A copy is stored raw, a short header and the
// pixels, and named after the picture's address, the size and a stamp of the file it was made
// from, so a changed source never brings back an old copy. read() and write() are safe on any
// thread.
class ScaledCopyCache {
public:
    explicit ScaledCopyCache(QString dir) : m_dir(std::move(dir)) {}

    // The stamp of a picture file: its size and modification time; empty when it is not a
    // regular file.
    static QString stampOf(const QString &filePath);
    // Where the copy of `url` at `size` made from a source with this stamp lives; empty (no
    // copy) when the stamp is empty.
    QString pathFor(const QUrl &url, const QSize &size, const QString &sourceStamp) const;

    // The copy, or nothing when there is none or the file is not a whole, sane copy.
    static std::optional<QImage> read(const QString &path);
    // Keeps `image` at `path`, written whole under a temporary name first; false when it could
    // not be kept.
    static bool write(const QString &path, const QImage &image);

private:
    QString m_dir;
};

} // namespace velloria
