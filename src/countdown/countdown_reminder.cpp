/*
 * Schedules a countdown's reminder by handing a single request to the notification center and
 * logging the result when its callback runs.
 */
#include "countdown_reminder.h"

#include "countdown/countdown_log.h"
#include "platform/system/notification_center.h"

namespace velloria {

void CountdownReminder::schedule(NotificationCenter &center, const QString &id,
                                 const QString &title, const QDate &day)
{
    center.add(NotificationRequest{id, title, QString(), day},
               [](const std::optional<Error> &error) {
                   // The callback captures nothing, so it depends on no caller state whenever the
                   // center invokes it.
                   if (error)
                       qCWarning(lcCountdown).noquote()
                           << QStringLiteral("Error scheduling notification: ") + error->message;
                   else
                       qCInfo(lcCountdown, "Notification scheduled successfully");
               });
}

} // namespace velloria
