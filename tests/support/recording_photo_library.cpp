/*
 * Records each save and answers on a later event-loop turn.
 */
#include "recording_photo_library.h"

#include <QCoreApplication>

namespace velloria::test {

void RecordingPhotoLibrary::saveImage(const QByteArray &encoded, const QString &suffix,
                                      Completion completion)
{
    m_saved.append({encoded, suffix});
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion), error = m_failure] {
            if (completion)
                completion(error);
        },
        Qt::QueuedConnection);
}

} // namespace velloria::test
