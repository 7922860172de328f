#include "reminder_delivery.h"

#include "platform/system/clock.h"
#include "platform/system/dbus_desktop_notifier.h"
#include "platform/system/notification_center.h"
#include "platform/system/paths.h"
#include "platform/system/user_defaults.h"

#include <QEventLoop>
#include <QLoggingCategory>

namespace velloria {

// Builds its own user defaults, clock, notifier and notification center on the stack. It then runs
// a local event loop until deliverDue() reports how many reminders were shown.
int deliverReminders(const Paths &paths)
{
    UserDefaults defaults(paths.userDefaultsFile());
    const SystemClock clock;
    DBusDesktopNotifier notifier;
    NotificationCenter center(defaults, nullptr);
    center.setReminderDelivery(paths.appDataDir(), &clock, &notifier);
    QEventLoop loop;
    int shown = 0;
    center.deliverDue([&loop, &shown](int count) {
        shown = count;
        loop.quit();
    });
    loop.exec();
    qInfo().noquote() << QStringLiteral("Reminders shown: %1").arg(shown);
    // The exit code is 0 whatever the count.
    return 0;
}

} // namespace velloria
