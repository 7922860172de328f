/*
 * Writes the bytes to a hidden temporary in the target folder, then moves it to the first free
 * numbered name with a move that refuses existing names, for up to MaxTries names. On any failure
 * before a move succeeds, the QTemporaryFile removes its file.
 */
#include "unique_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velloria {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Moves from to to unless to exists: 0, or the errno (EEXIST when the name is taken). File
// systems without renameat2's no-replace flag get the same promise from link, which also refuses
// an existing name.
int moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the flag or the call is not supported here; any other error, EEXIST
    // included, is final for this name.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

QString UniqueFile::numbered(const QString &fileName, int n)
{
    if (n <= 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at index 0 is no suffix: ".notes" with n = 2 gives ".notes (2)", while "photo.jpg"
    // with n = 3 gives "photo (3).jpg".
    const qsizetype at = dot > 0 ? dot : fileName.size();
    return fileName.left(at) + QStringLiteral(" (%1)").arg(n) + fileName.mid(at);
}

Result<QString> UniqueFile::write(const QString &folder, const QString &fileName,
                                  const QByteArray &bytes)
{
    const QDir dir(folder);
    QTemporaryFile temporary(dir.filePath(QStringLiteral(".") + fileName + QStringLiteral(".XXXXXX")));
    const QString target = dir.filePath(fileName);
    if (!temporary.open())
        return Error{QStringLiteral("%1: %2").arg(target, temporary.errorString())};
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return Error{QStringLiteral("%1: %2").arg(target, temporary.errorString())};
    const QByteArray from = QFile::encodeName(temporary.fileName());
    for (int n = 1; n <= MaxTries; ++n) {
        const QString path = dir.filePath(numbered(fileName, n));
        const int error = moveWithoutReplacing(from, QFile::encodeName(path));
        if (error == 0) {
            // The file now lives under path, so the temporary must not remove anything when it is
            // destroyed.
            temporary.setAutoRemove(false);
            return path;
        }
        // EEXIST moves on to the next number; any other error stops the loop.
        if (error != EEXIST)
            return Error{QStringLiteral("%1: %2").arg(path, systemError(error))};
    }
    return Error{QStringLiteral("%1: every name up to (%2) is taken").arg(target).arg(MaxTries)};
}

} // namespace velloria
