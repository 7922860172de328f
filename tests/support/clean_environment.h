#pragma once

#include <QTemporaryDir>

namespace velloria::test {

// The process environment a test binary runs in, made before Qt starts: no VELLORIA_ setting of
// the person running the tests reaches the code under test, and every per-user folder (the app's
// home, the XDG folders and the home folder they derive from) is a fresh temporary one, removed
// when this object goes. A test never reads the real settings nor reaches a real content server.
class CleanEnvironment {
public:
    CleanEnvironment();
    CleanEnvironment(const CleanEnvironment &) = delete;
    CleanEnvironment &operator=(const CleanEnvironment &) = delete;

    // The temporary folder that stands in for every per-user folder; empty when none could be made.
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

} // namespace velloria::test
