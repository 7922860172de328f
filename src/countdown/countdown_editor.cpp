/*
 * Writes countdown records through a CountdownStore on the shared context. After a successful save
 * it parses the date text and, when a day comes out and the notification center still exists,
 * schedules the record's reminder under its id. A refused save is logged through reportSaveFailure
 * and the context is rolled back, so nothing stays pending. Because the reminder is keyed by id,
 * an update's reminder goes under the same id as the one from create.
 */
#include "countdown_editor.h"

#include "countdown/countdown_log.h"
#include "countdown/countdown_reminder.h"
#include "countdown/countdown_store.h"
#include "platform/system/notification_center.h"

namespace velloria {

CountdownEditor::CountdownEditor(ManagedObjectContext *context, NotificationCenter *center,
                                 CountdownDateFormat format)
    : m_context(context), m_center(center), m_format(std::move(format))
{
}

void CountdownEditor::reportSaveFailure(const QString &description, const QString &userInfo) const
{
    // The line reads "Could not save counter. <description>, <userInfo>". noquote keeps the text
    // from being wrapped in quotes.
    qCWarning(lcCountdown).noquote()
        << QStringLiteral("Could not save counter. ") + description + QStringLiteral(", ")
            + userInfo;
}

CountdownEditor::Outcome CountdownEditor::create(const QString &title, const QString &dateText,
                                                 MyEntity *created)
{
    const CountdownStore store(m_context);
    MyEntity record = store.insert();
    // insert gives a null record only when there is no context. Nothing has been written, so there
    // is nothing to roll back.
    if (record.isNull()) {
        reportSaveFailure(QStringLiteral("The store is not available"), QStringLiteral("{}"));
        return Outcome::Failed;
    }
    // The id is set before saving so that the stored record and its reminder carry the same id.
    const QString id = CountdownStore::newId();
    record.setId(id);
    record.setName(title);
    record.setDate(dateText);
    if (const std::optional<StoreError> error = store.save()) {
        reportSaveFailure(error->description, error->userInfoDescription());
        // Left in the context, the record would be written by the next save of anything, and a
        // second press would add it twice.
        store.rollback();
        return Outcome::Failed;
    }
    qCInfo(lcCountdown, "Counter saved successfully.");
    if (created)
        *created = record;
    // The record stays saved even when the date text yields no day; the caller learns this from
    // SavedWithoutDay.
    const std::optional<QDate> day = m_format.parse(dateText);
    if (!day)
        return Outcome::SavedWithoutDay;
    if (m_center)
        CountdownReminder::schedule(*m_center, id, title, *day);
    return Outcome::Saved;
}

CountdownEditor::Outcome CountdownEditor::update(const MyEntity &record, const QString &title,
                                                 const QString &dateText)
{
    const std::optional<QString> id = record.id();
    // A record without an id cannot be looked up again, so nothing is changed.
    if (!id)
        return Outcome::NothingToDo;
    const CountdownStore store(m_context);
    const Result<QList<MyEntity>> matches = store.fetchById(*id);
    if (!matches) {
        reportSaveFailure(matches.error().message, QStringLiteral("{}"));
        return Outcome::Failed;
    }
    if (matches->isEmpty())
        return Outcome::NothingToDo;
    // If several records share the id, only the first one returned is changed.
    MyEntity match = matches->first();
    match.setName(title);
    match.setDate(dateText);
    if (const std::optional<StoreError> error = store.save()) {
        reportSaveFailure(error->description, error->userInfoDescription());
        store.rollback();
        return Outcome::Failed;
    }
    qCInfo(lcCountdown, "Counter updated successfully.");
    // Unlike create, an update whose date text yields no day still reports Saved and schedules
    // nothing.
    if (const std::optional<QDate> day = m_format.parse(dateText); day && m_center)
        CountdownReminder::schedule(*m_center, *id, title, *day);
    return Outcome::Saved;
}

} // namespace velloria
