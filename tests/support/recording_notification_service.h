#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace velloria::test {

// A notification service of our own (org.freedesktop.Notifications) on a test bus: it records
// every notification it is asked to show instead of showing it.
class RecordingNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    // Registers itself on `bus`; `registered()` says whether that worked.
    explicit RecordingNotificationService(QDBusConnection bus);
    ~RecordingNotificationService() override;

    bool registered() const { return m_registered; }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList summaries() const;

public slots:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expire_timeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);
    void CloseNotification(uint id);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QList<Shown> m_shown;
};

} // namespace velloria::test
