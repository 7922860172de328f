#pragma once

#include "countdown/countdown_date_format.h"
#include "countdown/my_entity.h"

#include <QPointer>
#include <QString>

namespace velloria {

class ManagedObjectContext;
class NotificationCenter;

// Creating and changing a countdown, as the add/edit screen confirms it and the command line adds
// one: writes the record, prints the outcome and schedules the record's reminder for its day.
class CountdownEditor {
public:
    enum class Outcome {
        Saved,             // saved; the reminder is scheduled when the date text has a day
        SavedWithoutDay,   // created, but its date text has no day, so it has no reminder
        Failed,            // the store refused; nothing was written and nothing stays pending
        NothingToDo,       // no such record
    };

    // `center` may be null (no reminders).
    CountdownEditor(ManagedObjectContext *context, NotificationCenter *center,
                    CountdownDateFormat format = CountdownDateFormat());

    // `title` must already be trimmed and not empty. `created` receives the new record once saved.
    Outcome create(const QString &title, const QString &dateText, MyEntity *created = nullptr);
    Outcome update(const MyEntity &record, const QString &title, const QString &dateText);

    const CountdownDateFormat &dateFormat() const { return m_format; }

private:
    void reportSaveFailure(const QString &description, const QString &userInfo) const;

    ManagedObjectContext *m_context;
    QPointer<NotificationCenter> m_center;
    CountdownDateFormat m_format;
};

} // namespace velloria
