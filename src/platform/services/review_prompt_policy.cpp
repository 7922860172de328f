#include "review_prompt_policy.h"

#include "platform/system/user_defaults.h"

namespace velloria {

ReviewPromptPolicy::ReviewPromptPolicy(UserDefaults &defaults)
    : m_defaults(defaults), m_limit(defaults)
{
}

void ReviewPromptPolicy::noteUse(const QDateTime &now)
{
    if (firstUse().isValid())
        return;
    m_defaults.setValue(FirstUseKey, now.toLocalTime().date().toString(Qt::ISODate));
    m_defaults.sync();
}

void ReviewPromptPolicy::noteSuccess()
{
    // Counting stops at the threshold: past it only the limits decide.
    const int counted = successes();
    if (counted >= SuccessesBeforePrompt)
        return;
    m_defaults.setValue(SuccessesKey, counted + 1);
    m_defaults.sync();
}

int ReviewPromptPolicy::successes() const
{
    bool isNumber = false;
    const int counted = m_defaults.value(SuccessesKey).toInt(&isNumber);
    // A damaged count starts again from nothing rather than freeing the prompt.
    return isNumber ? qBound(0, counted, SuccessesBeforePrompt) : 0;
}

QDate ReviewPromptPolicy::firstUse() const
{
    return QDate::fromString(m_defaults.value(FirstUseKey).toString(), Qt::ISODate);
}

bool ReviewPromptPolicy::mayPromptOnRequest(const QDateTime &now) const
{
    const QDate first = firstUse();
    // No day noted counts as the first day.
    if (!first.isValid() || now.toLocalTime().date() <= first)
        return false;
    return successes() >= SuccessesBeforePrompt && m_limit.mayPrompt(now);
}

} // namespace velloria
