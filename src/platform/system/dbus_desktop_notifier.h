#pragma once

#include "platform/system/desktop_notifier.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace velloria {

// Desktop notifications through the freedesktop service org.freedesktop.Notifications on the
// session bus, as "Velloria" with the app's icon.
class DBusDesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString Path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString AppName = QStringLiteral("Velloria");
    static inline const QString IconName = QStringLiteral("velloria");
    // A notification service that does not answer within this time has failed the delivery.
    static constexpr int ReplyTimeoutMs = 10000;

    // On the session bus, connected at the first notification rather than at start-up.
    explicit DBusDesktopNotifier(QObject *parent = nullptr);
    explicit DBusDesktopNotifier(QDBusConnection bus, QObject *parent = nullptr);

    void notify(const QString &title, const QString &body, Done done) override;

private:
    std::optional<QDBusConnection> m_bus;
};

} // namespace velloria
