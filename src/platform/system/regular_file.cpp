#include "regular_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velloria {

RegularFile::Read RegularFile::read(const QString &path, qint64 maxBytes, Links links)
{
    Read result;
    // O_NONBLOCK: a FIFO in the file's place must not hold the open() up; it is then refused as
    // not a regular file.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        result.failure = Failure::CannotOpen;
        return result;
    }
    const auto finish = [&](Failure failure) {
        ::close(fd);
        result.failure = failure;
        if (failure != Failure::None)
            result.bytes.clear();
        return result;
    };
    if (::fstat(fd, &result.info) != 0 || !S_ISREG(result.info.st_mode))
        return finish(Failure::NotRegular);
    if (result.info.st_size > maxBytes)
        return finish(Failure::TooLarge);
    result.bytes.reserve(qsizetype(result.info.st_size));
    char buffer[64 * 1024];
    // One byte past the cap tells a file that grew while it was read.
    while (result.bytes.size() <= maxBytes) {
        const qint64 wanted = qMin<qint64>(sizeof buffer, maxBytes + 1 - result.bytes.size());
        const ssize_t n = ::read(fd, buffer, size_t(wanted));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return finish(Failure::CannotRead);
        if (n == 0)
            break;
        result.bytes.append(buffer, n);
    }
    return finish(result.bytes.size() > maxBytes ? Failure::TooLarge : Failure::None);
}

} // namespace velloria
