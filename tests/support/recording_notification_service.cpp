/*
 * Exports its slots at the standard notifications path on the given connection and takes the
 * service name, so notifications sent over that bus land in its list. The destructor gives both
 * back only if it got them.
 */
#include "recording_notification_service.h"

namespace velloria::test {

namespace {
const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

RecordingNotificationService::RecordingNotificationService(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    // Short-circuits: the name is taken only once the object is exported, and on a closed
    // connection neither is tried.
    m_registered = m_bus.isConnected()
        && m_bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots)
        && m_bus.registerService(ServiceName);
}

RecordingNotificationService::~RecordingNotificationService()
{
    if (m_registered) {
        m_bus.unregisterService(ServiceName);
        m_bus.unregisterObject(ObjectPath);
    }
}

QStringList RecordingNotificationService::summaries() const
{
    QStringList result;
    for (const Shown &shown : m_shown)
        result.append(shown.summary);
    return result;
}

uint RecordingNotificationService::Notify(const QString &app_name, uint, const QString &app_icon,
                                          const QString &summary, const QString &body,
                                          const QStringList &, const QVariantMap &hints, int)
{
    m_shown.append({app_name, app_icon, summary, body, hints});
    // Ids count up from 1 in order of arrival, and replaces_id is ignored, so each call adds a new
    // entry.
    return uint(m_shown.size());
}

QStringList RecordingNotificationService::GetCapabilities()
{
    return {QStringLiteral("body")};
}

QString RecordingNotificationService::GetServerInformation(QString &vendor, QString &version,
                                                           QString &spec_version)
{
    vendor = QStringLiteral("Velloria tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("recording");
}

// Closing is accepted and forgotten; the entry stays in the list.
void RecordingNotificationService::CloseNotification(uint) {}

} // namespace velloria::test
