#pragma once

#include <QString>

#include <optional>

struct stat;

namespace velloria {

// A file's identity on the disk, to tell whether it changed since it was last read: a save
// renames a new inode over a card, and any other write changes the status change time, even one
// that sets the modification time back.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;

    // The stamp of a regular file at path (a link is not followed); nothing for anything else.
    static std::optional<FileStamp> ofRegularFile(const QString &path);
    static FileStamp of(const struct stat &info);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace velloria
