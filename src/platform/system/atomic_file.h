#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velloria {

// A file the app keeps for itself, replaced whole or not at all: the bytes go to a hidden
// temporary file beside it (".<name>.XXXXXX"), are synced to the disk, and the temporary is
// renamed over the target. A target that exists and is not a regular file (a FIFO, a device, a
// link, a folder) is refused and left as it is; it is never opened, so nothing blocks on it.
class AtomicFile {
public:
    // Fails when the target is not a regular file, when the folder takes no new file, or when the
    // disk does not take the bytes; the target is then as it was.
    static std::optional<Error> write(const QString &path, const QByteArray &bytes);
};

} // namespace velloria
