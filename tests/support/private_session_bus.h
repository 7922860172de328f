#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>

namespace velloria::test {

// A D-Bus message bus of the test's own (dbus-daemon with a minimal session configuration that
// starts no services), so notifications are sent and received without a desktop. Stopped when
// this object goes.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Empty when the bus could not be started.
    QString address() const { return m_address; }
    // A new connection to the bus under a name of the caller's choosing.
    QDBusConnection connect(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

} // namespace velloria::test
