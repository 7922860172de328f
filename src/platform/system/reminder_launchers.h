#pragma once

#include "platform/system/result.h"

#include <QString>

#include <optional>

namespace velloria {

// What shows reminders while the app is not running: an XDG autostart entry that runs
// `velloria --deliver-reminders` at login, and a systemd user timer that runs it daily just after
// midnight (and at the first chance after a midnight the machine was off or asleep). Installed
// when the person allows notifications, removed when they do not.
class ReminderLaunchers {
public:
    static inline const QString AutostartFile = QStringLiteral("autostart/velloria-reminders.desktop");
    static inline const QString ServiceFile = QStringLiteral("systemd/user/velloria-reminders.service");
    static inline const QString TimerFile = QStringLiteral("systemd/user/velloria-reminders.timer");
    static inline const QString TimerLink
        = QStringLiteral("systemd/user/timers.target.wants/velloria-reminders.timer");

    // `configHome` is the person's configuration folder (XDG_CONFIG_HOME); `program` the app.
    ReminderLaunchers(QString configHome, QString program);
    // The configuration folder from the environment, and this process's own program.
    static ReminderLaunchers forThisProgram();

    // Writes the three files (only those that differ) and enables the timer.
    std::optional<Error> install() const;
    void remove() const;
    bool isInstalled() const;

    QString path(const QString &relative) const;
    QString autostartEntry() const;
    QString serviceUnit() const;
    QString timerUnit() const;

private:
    QString m_configHome;
    QString m_program;
};

} // namespace velloria
