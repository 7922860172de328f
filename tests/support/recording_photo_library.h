#pragma once

#include "platform/services/photo_library.h"

#include <QList>

namespace velloria::test {

// Keeps what would be saved to the album and answers on a later turn: success, or the error set.
class RecordingPhotoLibrary : public PhotoLibrary {
public:
    struct Saved {
        QByteArray encoded;
        QString suffix;
    };

    void saveImage(const QByteArray &encoded, const QString &suffix,
                   Completion completion) override;

    // Every later save fails with this error (nothing: they succeed).
    void setFailure(const std::optional<Error> &error) { m_failure = error; }
    const QList<Saved> &saved() const { return m_saved; }

private:
    QList<Saved> m_saved;
    std::optional<Error> m_failure;
};

} // namespace velloria::test
