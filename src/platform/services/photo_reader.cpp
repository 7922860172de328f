#include "photo_reader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include <mutex>

namespace velloria {

Result<QImage> PhotoReader::read(const PickedPhoto &photo)
{
    const QFileInfo info(photo.path);
    if (!info.isFile() || !info.isReadable())
        return Error{tr("The photo cannot be read.")};
    if (info.size() > MaxFileBytes)
        return Error{tr("The photo is too large.")};

    // Qt's own limit is one for the whole process; it is raised to ours once, and every photo is
    // also held to ours by its header before a pixel is decoded.
    static std::once_flag raised;
    std::call_once(raised, [] { QImageReader::setAllocationLimit(AllocationLimitMB); });

    QImageReader reader(photo.path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const qint64 limitBytes = qint64(AllocationLimitMB) * 1024 * 1024;
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > limitBytes)
        return Error{tr("The photo is too large.")};
    QImage image = reader.read();
    if (image.isNull())
        return Error{reader.errorString()};
    if (photo.cropRect) {
        const QRect kept = photo.cropRect->intersected(image.rect());
        if (kept.isEmpty())
            return Error{tr("The cropped part of the photo is empty.")};
        image = image.copy(kept);
    }
    return image;
}

QImage PhotoReader::boundedCopy(const QImage &image, int side)
{
    if (image.isNull() || std::max(image.width(), image.height()) <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace velloria
