/*
 * Stores one picture in the folder in two steps. It writes every byte to a temporary file beside
 * the final names. It then hard-links that file under the first dated name still free. When the
 * temporary file object goes out of scope it removes the temporary name, so only the linked name
 * stays.
 */
#include "invitation_store.h"

#include "platform/system/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velloria {

InvitationStore::InvitationStore(QString folder, const Clock &clock)
    : m_folder(std::move(folder)), m_clock(clock)
{
}

QString InvitationStore::folderIn(const QString &documentsDir)
{
    return documentsDir + QStringLiteral("/AiInvitations");
}

QString InvitationStore::fileName(const QDateTime &time, int number)
{
    const QString stem =
        QStringLiteral("Invitation") + time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    // Number 1 (and anything below 2) has no suffix; number 3 gives "Invitation<stamp> 3.png".
    if (number < 2)
        return stem + QStringLiteral(".png");
    return stem + QStringLiteral(" %1.png").arg(number);
}

Result<QString> InvitationStore::store(const QByteArray &bytes) const
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(m_folder))
        return Error{QStringLiteral("Could not create the folder %1.")
                         .arg(QDir::toNativeSeparators(m_folder))};
    // The temporary file lives in the same folder because a hard link cannot cross file systems.
    QTemporaryFile part(m_folder + QStringLiteral("/.Invitation-XXXXXX.part"));
    if (!part.open())
        return Error{QStringLiteral("Could not write in %1: %2")
                         .arg(QDir::toNativeSeparators(m_folder), part.errorString())};
    if (part.write(bytes) != bytes.size() || !part.flush())
        return Error{QStringLiteral("Could not write the picture: %1").arg(part.errorString())};
    // Closed only after a full write and flush, so every linked name points at complete bytes.
    part.close();

    // One time is read for the whole run, so every name tried shares the same stamp and differs
    // only by number.
    const QDateTime now = m_clock.now();
    const QByteArray from = QFile::encodeName(part.fileName());
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString path = m_folder + u'/' + fileName(now, number);
        // A hard link is made only under a free name, atomically: nothing that is there, or
        // appears there meanwhile, is replaced or written into.
        if (::link(from.constData(), QFile::encodeName(path).constData()) == 0)
            return path;
        // Only a taken name moves on to the next number; any other failure stops at once and
        // reports that path.
        if (errno != EEXIST)
            return Error{QStringLiteral("Could not name the picture %1: %2")
                             .arg(QDir::toNativeSeparators(path),
                                  QString::fromLocal8Bit(std::strerror(errno)))};
    }
    // All numbers 1 to MaxNumber were taken; the message names the unnumbered form.
    return Error{QStringLiteral("Every name for %1 is taken.").arg(fileName(now))};
}

} // namespace velloria
