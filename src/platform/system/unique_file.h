#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QString>

namespace velloria {

// A new file put into a folder beside others, never replacing one. The bytes go to a hidden
// temporary file in the folder and are then moved, whole, to the first free name among
// "name.ext", "name (2).ext", "name (3).ext", ...; the move itself refuses a name that exists, so
// a file that appears meanwhile is skipped too, never overwritten.
class UniqueFile {
public:
    // The path written. Fails when the folder takes no new file, when the disk does not take the
    // bytes, or when MaxTries names are all taken; no temporary file is left behind.
    static Result<QString> write(const QString &folder, const QString &fileName,
                                 const QByteArray &bytes);

    // "name (n).ext" for the n-th try (from 1: the name itself). The suffix is what follows the
    // last dot, so "Maria. and Tom" gets "Maria (2). and Tom" only when there is no later dot.
    static QString numbered(const QString &fileName, int n);

    static constexpr int MaxTries = 10'000;
};

} // namespace velloria
