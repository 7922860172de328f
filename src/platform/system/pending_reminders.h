#pragma once

#include "platform/system/notification_request.h"
#include "platform/system/result.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <optional>

namespace velloria {

Q_DECLARE_LOGGING_CATEGORY(lcReminders)

// The reminders not yet shown, kept in "reminders.json" in the app's data folder so that they
// outlive the app and a later run (or `velloria --deliver-reminders`) can show them. Every change
// happens under a lock file, so the app and the delivery run never both take a reminder.
class PendingReminders {
public:
    static inline const QString FileName = QStringLiteral("reminders.json");
    // A file larger than this is not ours to read.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    static constexpr int LockTimeoutMs = 5000;

    explicit PendingReminders(QString folder);

    QString filePath() const;

    Result<QList<NotificationRequest>> read() const;
    // Reads the list under the lock, lets `change` edit it and writes it back (atomically) when
    // `change` returns true. A file that was read whole and does not decode (or is over the cap)
    // is kept aside as "reminders.json.damaged" and read as an empty list, so reminders can be
    // added again; one that cannot be opened or read stays as it is and the change is an error.
    using Change = std::function<bool(QList<NotificationRequest> &requests)>;
    std::optional<Error> modify(const Change &change);

private:
    // `damaged` says whether an error means the content itself is unusable, rather than that it
    // could not be read this time.
    Result<QList<NotificationRequest>> readUnlocked(bool *damaged = nullptr) const;

    QString m_folder;
};

} // namespace velloria
