/*
 * Exports its slots at the systemd manager path on the given connection and takes its service
 * name, then turns each incoming call into one text line in m_calls. The destructor gives both
 * back only if registration worked.
 */
#include "recording_systemd_manager.h"

namespace velloria::test {

namespace {
const QString ServiceName = QStringLiteral("org.freedesktop.systemd1");
const QString ObjectPath = QStringLiteral("/org/freedesktop/systemd1");
const QDBusObjectPath Job(QStringLiteral("/org/freedesktop/systemd1/job/1"));

QString flag(bool value)
{
    // Writes booleans as words, so a call reads, for example, "DisableUnitFiles([a.service,
    // b.timer], true)".
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

RecordingSystemdManager::RecordingSystemdManager(QDBusConnection bus) : m_bus(std::move(bus))
{
    m_registered = m_bus.isConnected()
        && m_bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots)
        && m_bus.registerService(ServiceName);
}

RecordingSystemdManager::~RecordingSystemdManager()
{
    if (m_registered) {
        m_bus.unregisterService(ServiceName);
        m_bus.unregisterObject(ObjectPath);
    }
}

void RecordingSystemdManager::Reload()
{
    m_calls.append(QStringLiteral("Reload()"));
}

bool RecordingSystemdManager::EnableUnitFiles(const QStringList &files, bool runtime, bool force)
{
    m_calls.append(QStringLiteral("EnableUnitFiles([%1], %2, %3)")
                       .arg(files.join(QStringLiteral(", ")), flag(runtime), flag(force)));
    // Answers true whatever the files are.
    return true;
}

void RecordingSystemdManager::DisableUnitFiles(const QStringList &files, bool runtime)
{
    m_calls.append(QStringLiteral("DisableUnitFiles([%1], %2)")
                       .arg(files.join(QStringLiteral(", ")), flag(runtime)));
}

QDBusObjectPath RecordingSystemdManager::StartUnit(const QString &name, const QString &mode)
{
    m_calls.append(QStringLiteral("StartUnit(%1, %2)").arg(name, mode));
    // Start and stop answer with the same job path every time.
    return Job;
}

QDBusObjectPath RecordingSystemdManager::StopUnit(const QString &name, const QString &mode)
{
    m_calls.append(QStringLiteral("StopUnit(%1, %2)").arg(name, mode));
    return Job;
}

} // namespace velloria::test
