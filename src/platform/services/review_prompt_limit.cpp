#include "review_prompt_limit.h"

#include "platform/system/user_defaults.h"

#include <QStringList>

namespace velloria {

namespace {
QDateTime yearBefore(const QDateTime &now)
{
    return now.addDays(-365);
}
} // namespace

ReviewPromptLimit::ReviewPromptLimit(UserDefaults &defaults) : m_defaults(defaults) {}

QList<QDateTime> ReviewPromptLimit::promptDates() const
{
    QList<QDateTime> dates;
    const QStringList stored = m_defaults.value(DatesKey).toStringList();
    for (const QString &text : stored) {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        // A damaged entry is ignored rather than blocking or freeing the prompt for good.
        if (date.isValid())
            dates.append(date);
    }
    return dates;
}

bool ReviewPromptLimit::mayPrompt(const QDateTime &now) const
{
    int inLastYear = 0;
    for (const QDateTime &date : promptDates()) {
        // A date after `now` (a clock set back) counts as recent, so the prompt does not pile up.
        if (date > now.addDays(-MinDaysApart))
            return false;
        if (date > yearBefore(now))
            ++inLastYear;
    }
    return inLastYear < MaxPerYear;
}

void ReviewPromptLimit::recordPrompt(const QDateTime &now)
{
    QStringList kept;
    for (const QDateTime &date : promptDates()) {
        if (date > yearBefore(now))
            kept.append(date.toUTC().toString(Qt::ISODateWithMs));
    }
    kept.append(now.toUTC().toString(Qt::ISODateWithMs));
    m_defaults.setValue(DatesKey, kept);
    m_defaults.sync();
}

} // namespace velloria
