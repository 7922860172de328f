#pragma once

#include "editor/card.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/photo_picker.h"

#include <QCoreApplication>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

namespace velloria {

// Brings a picked photo onto the card off the main thread: read under PhotoReader's limits,
// optionally held to the element size rule (its JPEG at quality 1.0 may take at most 7,000,000
// bytes, measured at the photo's own size), then scaled to at most 4096 pixels on its longer side
// and encoded once (JPEG at quality 95, or PNG when it has transparency), so that the card shows
// exactly the pixels its file keeps.
class PhotoImport {
    Q_DECLARE_TR_FUNCTIONS(PhotoImport)

public:
    static constexpr qint64 MaxJpegBytes = 7'000'000;
    static constexpr int MaxSide = 4096;

    // The picture to place, or nothing when it could not be read, could not be encoded or was
    // over the size rule.
    using Done = std::function<void(const std::optional<Picture> &picture)>;

    // What a person is told when a picked photo is not taken.
    static Alert rejectedAlert();

    static bool acceptsJpegBytes(qint64 bytes) { return bytes <= MaxJpegBytes; }
    // The size of the picture's JPEG at quality 1.0; nothing when it cannot be encoded.
    static std::optional<qint64> jpegBytes(const QImage &image);
    // The whole import, on the calling thread.
    static std::optional<Picture> run(const PickedPhoto &photo, bool checkSizeRule);
    // The whole import on a pool thread; `done` runs on `context`'s thread, only while it lives.
    static void start(const PickedPhoto &photo, bool checkSizeRule, QObject *context, Done done);
};

} // namespace velloria
