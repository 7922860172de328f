/*
 * Reads a picked photo through PhotoReader and, when asked, measures its full-size JPEG against
 * MaxJpegBytes. It then scales the photo to MaxSide, encodes it once, and decodes those bytes
 * again, so the Picture pairs the file with the pixels it holds. The run method does this on the
 * calling thread. The start method runs it on the global thread pool and queues the result back to
 * a context object, which must still exist when the result arrives.
 */
#include "photo_import.h"

#include "editor/editor_log.h"
#include "platform/services/photo_reader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPointer>
#include <QThreadPool>

namespace velloria {

namespace {

// Counts the bytes written without keeping them, so measuring a large photo costs no memory.
class CountingDevice : public QIODevice {
public:
    // Running total of bytes the writer has passed in since construction.
    qint64 count = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        count += length;
        // Reporting the whole length as written lets QImageWriter go on as if the bytes were
        // stored.
        return length;
    }
};

} // namespace

Alert PhotoImport::rejectedAlert()
{
    return Alert{tr("Error"), tr("Choose image which is less then 7MB"),
                 {AlertAction{tr("OK"), AlertAction::Style::Default, {}}}};
}

std::optional<qint64> PhotoImport::jpegBytes(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    CountingDevice device;
    // The device is opened before the writer gets it, since QIODevice refuses writes while closed.
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "jpeg");
    // Quality 100 is what the header calls quality 1.0.
    writer.setQuality(100);
    if (!writer.write(image))
        return std::nullopt;
    return device.count;
}

std::optional<Picture> PhotoImport::run(const PickedPhoto &photo, bool checkSizeRule)
{
    const Result<QImage> read = PhotoReader::read(photo);
    if (!read) {
        qCInfo(lcEditor).noquote() << QStringLiteral("Error: ") + read.error().message;
        return std::nullopt;
    }
    if (checkSizeRule) {
        // The size rule is measured on the image as read, before boundedCopy shrinks it, so a
        // large photo is judged at its own size.
        const std::optional<qint64> bytes = jpegBytes(*read);
        if (!bytes || !acceptsJpegBytes(*bytes))
            return std::nullopt;
    }
    const QImage bounded = PhotoReader::boundedCopy(*read, MaxSide);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool transparent = bounded.hasAlphaChannel();
    QImageWriter writer(&buffer, transparent ? "png" : "jpeg");
    // PNG gets -1, the writer's default, because PNG has no quality; JPEG gets 95.
    writer.setQuality(transparent ? -1 : 95);
    if (!writer.write(bounded))
        return std::nullopt;
    // Decoding the encoded bytes makes the card show the JPEG's pixels, with its compression, not
    // the unencoded image.
    const QImage kept = QImage::fromData(bytes);
    if (kept.isNull())
        return std::nullopt;
    return Picture::fromBitmap(kept, bytes);
}

void PhotoImport::start(const PickedPhoto &photo, bool checkSizeRule, QObject *context, Done done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([photo, checkSizeRule, guard, done = std::move(done)] {
        std::optional<Picture> image = run(photo, checkSizeRule);
        // When the context is gone the result is dropped without queuing anything.
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, image = std::move(image)] {
                // Checked again on the context's thread, because the context can be destroyed
                // while the call waits in the queue.
                if (guard)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velloria
