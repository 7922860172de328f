#pragma once

#include "platform/system/result.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>

namespace velloria {

// The person's running systemd user manager, asked over the session bus to take up or let go of
// a unit at once rather than at the next login. Every call is asynchronous; a step that fails
// ends its sequence, and `done` runs on a later turn of the event loop either way.
class SystemdUserManager : public QObject {
    Q_OBJECT
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.systemd1");
    static inline const QString Path = QStringLiteral("/org/freedesktop/systemd1");
    static inline const QString Interface = QStringLiteral("org.freedesktop.systemd1.Manager");
    // Reloading a user manager with many units takes a moment; past this it is not answering.
    static constexpr int ReplyTimeoutMs = 25000;

    // Why a sequence ended early; `unavailable` when no user manager is there to ask (no session
    // bus, nobody owns the name, no answer), rather than that it refused.
    struct Failure {
        Error error;
        bool unavailable = false;
    };
    using Done = std::function<void(const std::optional<Failure> &failure)>;

    explicit SystemdUserManager(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);

    // Reads the unit files again, enables the unit and starts it.
    void enableAndStart(const QString &unit, Done done);
    // Stops the unit and disables it; the caller removes its files and then calls reload().
    void stopAndDisable(const QString &unit, Done done);
    void reload(Done done);

private:
    struct Step {
        QString method;
        QVariantList arguments;
    };
    void run(QList<Step> steps, Done done);

    QDBusConnection m_bus;
};

} // namespace velloria
