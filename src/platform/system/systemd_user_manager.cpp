/*
 * Calls the systemd user manager over D-Bus as a chain of steps, each an asynchronous method call
 * started only after the previous one replied without error. The public methods only build the
 * step lists. run() sends the first step, waits for its reply and calls itself with the rest, and
 * the first error ends the chain. done is called once, and never inside the call that started the
 * chain.
 */
#include "systemd_user_manager.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace velloria {

namespace {

SystemdUserManager::Failure failureOf(const QDBusError &error)
{
    // These error types mean that no manager answered. failureOf() marks them as unavailable,
    // which callers report differently from a call the manager refused.
    static const QList<QDBusError::ErrorType> absent{
        QDBusError::ServiceUnknown, QDBusError::NoReply, QDBusError::Disconnected, QDBusError::NoServer,
        QDBusError::Timeout, QDBusError::TimedOut, QDBusError::UnknownObject};
    return {Error{error.name() + QStringLiteral(": ") + error.message()}, absent.contains(error.type())};
}

const QString ReplaceMode = QStringLiteral("replace");

} // namespace

SystemdUserManager::SystemdUserManager(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

void SystemdUserManager::enableAndStart(const QString &unit, Done done)
{
    // Not runtime-only, and forced over a link the person or an earlier version left.
    run({{QStringLiteral("Reload"), {}},
         {QStringLiteral("EnableUnitFiles"), {QStringList{unit}, false, true}},
         {QStringLiteral("StartUnit"), {unit, ReplaceMode}}},
        std::move(done));
}

void SystemdUserManager::stopAndDisable(const QString &unit, Done done)
{
    run({{QStringLiteral("StopUnit"), {unit, ReplaceMode}},
         {QStringLiteral("DisableUnitFiles"), {QStringList{unit}, false}}},
        std::move(done));
}

void SystemdUserManager::reload(Done done)
{
    run({{QStringLiteral("Reload"), {}}}, std::move(done));
}

void SystemdUserManager::run(QList<Step> steps, Done done)
{
    // An empty list succeeds at once. A disconnected bus fails as Disconnected, which counts as
    // unavailable. In both cases done is queued rather than called here.
    if (steps.isEmpty() || !m_bus.isConnected()) {
        std::optional<Failure> failure;
        if (!steps.isEmpty())
            failure = failureOf(QDBusError(QDBusError::Disconnected, m_bus.lastError().message()));
        QMetaObject::invokeMethod(
            this, [done = std::move(done), failure] { done(failure); }, Qt::QueuedConnection);
        return;
    }
    const Step step = steps.takeFirst();
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, step.method);
    call.setArguments(step.arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, ReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, steps = std::move(steps), done = std::move(done)](
                QDBusPendingCallWatcher *finished) mutable {
                // The watcher is parented to this object; deleteLater frees it after this slot
                // returns.
                finished->deleteLater();
                // Only whether the reply is an error matters; any reply arguments are ignored.
                const QDBusPendingReply<> reply = *finished;
                if (reply.isError()) {
                    done(failureOf(reply.error()));
                    return;
                }
                if (steps.isEmpty())
                    done(std::nullopt);
                else
                    run(std::move(steps), std::move(done));
            });
}

} // namespace velloria
