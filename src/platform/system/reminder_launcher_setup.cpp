/*
 * Drives ReminderLaunchers and a SystemdUserManager that it owns. When reminders are wanted, it
 * writes the launcher files and asks the manager to reload, enable and start the timer. Otherwise
 * it stops and disables the timer, deletes the files and reloads. Every path ends by calling done
 * from the event loop, and report() turns manager failures into log lines.
 */
#include "reminder_launcher_setup.h"

#include "platform/system/pending_reminders.h"
#include "platform/system/reminder_launchers.h"
#include "platform/system/systemd_user_manager.h"

namespace velloria {

ReminderLauncherSetup::ReminderLauncherSetup(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_manager(new SystemdUserManager(std::move(bus), this))
{
}

void ReminderLauncherSetup::apply(const ReminderLaunchers &launchers, bool wanted,
                                  std::function<void()> done)
{
    const auto finish = [this, done](const std::optional<SystemdUserManager::Failure> &failure) {
        report(failure);
        if (done)
            done();
    };
    if (wanted) {
        if (const std::optional<Error> error = launchers.install()) {
            qCWarning(lcReminders).noquote() << error->message;
            // An install error is only logged. done is still queued, so it never runs inside
            // apply.
            QMetaObject::invokeMethod(this, [done] { if (done) done(); }, Qt::QueuedConnection);
            return;
        }
        m_manager->enableAndStart(ReminderLaunchers::TimerUnit, finish);
        return;
    }
    if (launchers.belongToAnotherProgram()) {
        QMetaObject::invokeMethod(this, [done] { if (done) done(); }, Qt::QueuedConnection);
        return;
    }
    // Stopped and disabled while its file is there to name it; the manager then reads the folder
    // without it.
    m_manager->stopAndDisable(
        ReminderLaunchers::TimerUnit,
        [this, launchers, finish](const std::optional<SystemdUserManager::Failure> &failure) {
            // An unavailable manager is not reported here, because the reload that follows meets
            // the same failure and reports it through finish.
            if (failure && !failure->unavailable)
                report(failure);
            // The files are removed whether or not stop and disable succeeded.
            launchers.remove();
            m_manager->reload(finish);
        });
}

void ReminderLauncherSetup::report(const std::optional<SystemdUserManager::Failure> &failure)
{
    if (!failure)
        return;
    if (!failure->unavailable) {
        qCWarning(lcReminders).noquote()
            << QStringLiteral("The reminder timer could not be set up: %1").arg(failure->error.message);
        return;
    }
    // The unavailable note is logged once per setup object; a new object logs it again.
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    qCInfo(lcReminders).noquote()
        << QStringLiteral("No systemd user manager answers (%1): reminders are shown at login, "
                          "and the daily timer follows from the next login on")
               .arg(failure->error.message);
}

} // namespace velloria
