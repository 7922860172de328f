#pragma once

#include "platform/services/photo_picker.h"
#include "platform/system/result.h"

#include <QCoreApplication>
#include <QImage>

namespace velloria {

// Reads a picked photo without trusting it: a capped file size, a capped decoded size, the
// orientation the file asks for, and the kept part when the person cropped it. Safe to run on
// any thread.
class PhotoReader {
    Q_DECLARE_TR_FUNCTIONS(PhotoReader)

public:
    static constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
    static constexpr int AllocationLimitMB = 512;

    static Result<QImage> read(const PickedPhoto &photo);
    // The picture with its longer side at most `side` pixels; smaller pictures are kept as they are.
    static QImage boundedCopy(const QImage &image, int side);
};

} // namespace velloria
