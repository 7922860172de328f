#pragma once

#include "platform/services/review_prompt_limit.h"

#include <QDateTime>
#include <QString>

namespace velloria {

class UserDefaults;

// Whether a requested rating prompt is shown: only once the person has had a few successes (the
// third completed save or share, counted across runs), never on their first day of use, and
// within ReviewPromptLimit's limits. What it counts is kept in the user defaults.
class ReviewPromptPolicy {
public:
    static constexpr int SuccessesBeforePrompt = 3;
    static inline const QString SuccessesKey = QStringLiteral("storeReviewSuccesses");
    static inline const QString FirstUseKey = QStringLiteral("storeReviewFirstUse");

    explicit ReviewPromptPolicy(UserDefaults &defaults);

    // Notes `now` as the first day of use unless a day is noted already.
    void noteUse(const QDateTime &now);
    void noteSuccess();
    int successes() const;
    // The local day of first use; null before noteUse.
    QDate firstUse() const;

    bool mayPromptOnRequest(const QDateTime &now) const;
    // Every prompt shown counts against the limits, also one the person asked for.
    void recordPrompt(const QDateTime &now) { m_limit.recordPrompt(now); }

private:
    UserDefaults &m_defaults;
    ReviewPromptLimit m_limit;
};

} // namespace velloria
