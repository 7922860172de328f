/*
 * Saves an encoded picture as a new file in the album folder, never replacing an existing one.
 * `write` does all the work at once: it checks the input, makes sure the folder exists, and tries
 * names built from the given moment until one is free. `saveImage` calls `write` and then posts
 * the outcome to the application object. This way the completion runs on a later turn of the event
 * loop, never inside the call.
 */
#include "folder_photo_library.h"

#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace velloria {

namespace {
// Names are tried with a growing counter until one is free; this many tries means something else
// is wrong with the folder.
constexpr int MaxNameTries = 10000;
} // namespace

FolderPhotoLibrary::FolderPhotoLibrary(const QString &picturesDir)
    : m_albumDir(picturesDir + QStringLiteral("/Velloria"))
{
}

void FolderPhotoLibrary::saveImage(const QByteArray &encoded, const QString &suffix,
                                   Completion completion)
{
    // The file is written here, in the caller's thread; only the report is deferred.
    const Result<QString> saved = write(encoded, suffix);
    std::optional<Error> error;
    if (!saved)
        error = saved.error();
    // A queued call on the application object makes the completion run after `saveImage` has
    // returned, even though the work is already done.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion), error] {
            if (completion)
                completion(error);
        },
        Qt::QueuedConnection);
}

Result<QString> FolderPhotoLibrary::write(const QByteArray &encoded, const QString &suffix,
                                          const QDateTime &now) const
{
    // One to eight ASCII letters or digits, so the suffix cannot carry a dot, slash or space into
    // the path.
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    if (encoded.isEmpty())
        return Error{QCoreApplication::translate("PhotoLibrary", "The picture is empty.")};
    if (!plainSuffix.match(suffix).hasMatch())
        return Error{QCoreApplication::translate("PhotoLibrary", "Unknown kind of picture.")};
    if (Paths::ensured(m_albumDir).isEmpty())
        return Error{QCoreApplication::translate("PhotoLibrary", "Could not create %1.")
                         .arg(m_albumDir)};

    const QString stem = m_albumDir + QStringLiteral("/Velloria ")
                         + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n <= MaxNameTries; ++n) {
        // The first try is the bare stem and later tries add the counter: n=2 gives "<stem>
        // (2).png". The suffix is lower-cased, so "PNG" also ends in ".png".
        const QString path = (n == 1 ? stem : stem + QStringLiteral(" (%1)").arg(n))
                             + u'.' + suffix.toLower();
        QFile file(path);
        // NewOnly fails when the name is taken, even by a file made a moment ago by someone else.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A taken name moves on to the next counter; any other reason the open failed ends the
            // save with that error.
            if (file.exists())
                continue;
            return Error{file.errorString()};
        }
        if (file.write(encoded) != encoded.size() || !file.flush()) {
            const QString reason = file.errorString();
            // A partly written file is removed so no broken picture stays in the album.
            file.remove();
            return Error{reason};
        }
        return path;
    }
    return Error{QCoreApplication::translate("PhotoLibrary", "No free file name in %1.")
                     .arg(m_albumDir)};
}

} // namespace velloria
