#pragma once

#include "platform/system/paths.h"

#include <QTemporaryDir>

namespace velloria::test {

// A fresh folder that stands in for the person's home: Paths under it, removed after the test.
class TempHome {
public:
    TempHome();
    QString root() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    Paths paths() const { return Paths(m_dir.path()); }

private:
    QTemporaryDir m_dir;
};

} // namespace velloria::test
