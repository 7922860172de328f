#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>

namespace velloria::test {

// A systemd user manager of our own (org.freedesktop.systemd1) on a test bus: it records every
// call it gets, in order and with its arguments, as "Method(argument, ...)", and does nothing.
class RecordingSystemdManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    // Registers itself on `bus`; `registered()` says whether that worked.
    explicit RecordingSystemdManager(QDBusConnection bus);
    ~RecordingSystemdManager() override;

    bool registered() const { return m_registered; }
    const QStringList &calls() const { return m_calls; }

public slots:
    void Reload();
    bool EnableUnitFiles(const QStringList &files, bool runtime, bool force);
    void DisableUnitFiles(const QStringList &files, bool runtime);
    QDBusObjectPath StartUnit(const QString &name, const QString &mode);
    QDBusObjectPath StopUnit(const QString &name, const QString &mode);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QStringList m_calls;
};

} // namespace velloria::test
