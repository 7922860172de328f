#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velloria {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Nothing, or why the target must not be replaced. lstat, so a link counts as what it is and a
// FIFO is never opened.
std::optional<Error> refusedTarget(const QByteArray &target, const QString &path)
{
    struct stat info {};
    if (::lstat(target.constData(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return Error{QStringLiteral("%1: %2").arg(path, systemError(errno))};
    }
    if (!S_ISREG(info.st_mode))
        return Error{QStringLiteral("%1 is not a regular file; it was left as it is").arg(path)};
    return std::nullopt;
}

// After the rename, the folder's entry itself reaches the disk.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<Error> AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    if (std::optional<Error> refused = refusedTarget(target, path))
        return refused;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QTemporaryFile temporary(folder + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return Error{QStringLiteral("%1: %2").arg(path, temporary.errorString())};
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return Error{QStringLiteral("%1: %2").arg(path, temporary.errorString())};
    if (::fsync(temporary.handle()) != 0)
        return Error{QStringLiteral("%1: %2").arg(path, systemError(errno))};
    // Checked again just before the rename, which would replace whatever lies there.
    if (std::optional<Error> refused = refusedTarget(target, path))
        return refused;
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), target.constData()) != 0)
        return Error{QStringLiteral("%1: %2").arg(path, systemError(errno))};
    temporary.setAutoRemove(false);
    syncFolder(folder);
    return std::nullopt;
}

} // namespace velloria
