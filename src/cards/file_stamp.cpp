/*
 * Builds FileStamps from POSIX stat data; ofRegularFile uses lstat, so a symbolic link gets no
 * stamp for itself or for its target.
 */
#include "file_stamp.h"

#include <QFile>

#include <sys/stat.h>

namespace velloria {

std::optional<FileStamp> FileStamp::ofRegularFile(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return of(info);
}

FileStamp FileStamp::of(const struct stat &info)
{
    // Seconds and nanoseconds become one count: 12 s and 500 ns give 12000000500 ns.
    constexpr qint64 NsPerSecond = 1000000000;
    return FileStamp{qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * NsPerSecond + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * NsPerSecond + info.st_ctim.tv_nsec,
                     quint64(info.st_ino)};
}

} // namespace velloria
