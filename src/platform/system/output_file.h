#pragma once

#include "platform/system/result.h"

#include <QString>

#include <memory>
#include <optional>

class QFileDevice;

namespace velloria {

// A file written for the person at a path they chose. A new or regular file is written whole or
// not at all (a temporary file beside it, renamed over it on commit); an existing target that is
// not a regular file (a device, a FIFO, a terminal) is written to directly and never replaced.
class OutputFile {
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();

    // The target cannot be opened for writing: a wrong path, a missing folder, no permission.
    std::optional<Error> open();
    // The target took the bytes only in part (a full disk, a closed pipe).
    std::optional<Error> write(const QByteArray &bytes);
    // Replaces a regular file with what was written, or closes a device; an error leaves a
    // regular file as it was.
    std::optional<Error> commit();

    // Opens, writes and commits in one go.
    static std::optional<Error> save(const QString &path, const QByteArray &bytes);

private:
    Error failure() const;

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
};

} // namespace velloria
