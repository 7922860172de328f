#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace velloria::test {

// A device that takes no bytes ("No space left on device"). Where the test may make device nodes
// (as root) it is a node of its own in dir, so code that wrongly renames over its target replaces
// that node and never the machine's /dev/full; elsewhere /dev/full itself, which nobody without
// that privilege can replace.
inline QString fullDevice(const QTemporaryDir &dir)
{
    const QString own = dir.filePath(QStringLiteral("full"));
    if (::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        return own;
    return QStringLiteral("/dev/full");
}

} // namespace velloria::test
