#pragma once

#include "platform/system/result.h"
#include "platform/system/systemd_user_manager.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

namespace velloria {

class ReminderLaunchers;

// Puts the reminder launchers in place or takes them away, and has the running user manager take
// the change now rather than at the next login. Where no user manager answers, the login entry
// stays the way reminders come, and the console says so once.
class ReminderLauncherSetup : public QObject {
    Q_OBJECT
public:
    explicit ReminderLauncherSetup(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject *parent = nullptr);

    // `done` runs once the user manager answered (or did not); never inside the call.
    void apply(const ReminderLaunchers &launchers, bool wanted, std::function<void()> done = {});

private:
    void report(const std::optional<SystemdUserManager::Failure> &failure);

    SystemdUserManager *m_manager;
    bool m_toldUnavailable = false;
};

} // namespace velloria
