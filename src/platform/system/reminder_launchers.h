#pragma once

#include "platform/system/result.h"

#include <QString>

#include <optional>

namespace velloria {

// What shows reminders while the app is not running: an XDG autostart entry that runs
// `velloria --deliver-reminders` at login, and a systemd user timer that runs it daily just after
// midnight (and at the first chance after a midnight the machine was off or asleep). Installed
// when the person allows notifications, removed when they do not. A run that is not an installed
// program (see LauncherProgram) leaves alone launchers that run another program still there.
class ReminderLaunchers {
public:
    static inline const QString AutostartFile = QStringLiteral("autostart/velloria-reminders.desktop");
    static inline const QString ServiceFile = QStringLiteral("systemd/user/velloria-reminders.service");
    static inline const QString TimerFile = QStringLiteral("systemd/user/velloria-reminders.timer");
    static inline const QString TimerLink
        = QStringLiteral("systemd/user/timers.target.wants/velloria-reminders.timer");
    static inline const QString TimerUnit = QStringLiteral("velloria-reminders.timer");
    // A unit file larger than this is not one of ours.
    static constexpr qint64 MaxUnitBytes = 64 * 1024;

    // `configHome` is the person's configuration folder (XDG_CONFIG_HOME); `program` the app, and
    // whether it is an installed one.
    ReminderLaunchers(QString configHome, QString program, bool programInstalled = true);
    // The configuration folder from the environment, and this process's own program.
    static ReminderLaunchers forThisProgram();

    // Writes the three files (only those that differ) and enables the timer for the next login.
    std::optional<Error> install() const;
    void remove() const;
    bool isInstalled() const;
    // Whether the launchers there are another program's that this run must leave alone.
    bool belongToAnotherProgram() const;
    // The program the installed service runs; empty when there is none or it cannot be read.
    QString installedProgram() const;

    QString path(const QString &relative) const;
    QString autostartEntry() const;
    QString serviceUnit() const;
    QString timerUnit() const;

private:
    QString m_configHome;
    QString m_program;
    bool m_programInstalled;
};

} // namespace velloria
