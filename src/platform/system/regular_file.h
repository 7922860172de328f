#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace velloria {

// Reads outside input from a regular file with a cap on its size. A FIFO, device or folder in
// the file's place is refused without blocking on it, and a file larger than the cap is refused
// from its size before any byte is read.
class RegularFile {
public:
    enum class Failure { None, CannotOpen, NotRegular, TooLarge, CannotRead };
    enum class Links { Follow, Refuse };

    struct Read {
        Failure failure = Failure::None;
        QByteArray bytes;
        struct stat info {}; // the opened file's status, when it could be opened
    };

    // At most `maxBytes` bytes; a file that grows past them while it is read is TooLarge too.
    static Read read(const QString &path, qint64 maxBytes, Links links = Links::Follow);
};

} // namespace velloria
