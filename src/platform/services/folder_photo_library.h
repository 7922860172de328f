#pragma once

#include "platform/services/photo_library.h"

#include <QDateTime>

namespace velloria {

// The album as a "Velloria" folder in the person's Pictures: every save is a new file named after
// the moment it was made, and never takes the place of an earlier one.
class FolderPhotoLibrary : public PhotoLibrary {
public:
    explicit FolderPhotoLibrary(const QString &picturesDir);

    QString albumDir() const { return m_albumDir; }

    void saveImage(const QByteArray &encoded, const QString &suffix,
                   Completion completion) override;
    // The same save done at once: the path of the new file, or why there is none.
    Result<QString> write(const QByteArray &encoded, const QString &suffix,
                          const QDateTime &now = QDateTime::currentDateTime()) const;

private:
    QString m_albumDir;
};

} // namespace velloria
