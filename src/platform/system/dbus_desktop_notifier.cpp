/*
 * Sends each notification as an asynchronous Notify call, taking the session bus at the first call
 * when none was given. The callback always runs later: a missing bus is reported through a queued
 * call on this object, and a reply or error arrives through a watcher owned by this object that is
 * freed once it has reported.
 */
#include "dbus_desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace velloria {

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

DBusDesktopNotifier::DBusDesktopNotifier(QObject *parent) : QObject(parent) {}

void DBusDesktopNotifier::notify(const QString &title, const QString &body, Done done)
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        const Error error{tr("There is no desktop session bus to show notifications on: %1")
                              .arg(m_bus->lastError().message())};
        QMetaObject::invokeMethod(
            this, [done = std::move(done), error] { done(error); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service,
                                                       QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("velloria")}};
    // Notify's arguments in order: app name, replaces-id 0 for a new notification, icon, summary,
    // body, no actions, hints, and timeout -1 for the server's default.
    call << AppName << uint(0) << IconName << title << body << QStringList() << hints
         << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, ReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    done(Error{reply.error().message()});
                else
                    done(std::nullopt);
            });
}

} // namespace velloria
