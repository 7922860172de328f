#pragma once

#include <QDate>
#include <QString>

namespace velloria {

class NotificationCenter;

// The one-time reminder of a countdown: at 00:00 of its day, titled with its name, empty body,
// under the record's id, so a later one for the same record replaces it.
class CountdownReminder {
public:
    // Hands the request to the center; its outcome is printed when the center answers
    // ("Notification scheduled successfully" or "Error scheduling notification: ...").
    static void schedule(NotificationCenter &center, const QString &id, const QString &title,
                         const QDate &day);
};

} // namespace velloria
