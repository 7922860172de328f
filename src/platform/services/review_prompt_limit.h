#pragma once

#include <QDateTime>
#include <QList>

namespace velloria {

class UserDefaults;

// How often the rating prompt may be shown: at most three times in any 365 days and never twice
// within seven days. The dates it was shown are kept in the user defaults.
class ReviewPromptLimit {
public:
    static constexpr int MaxPerYear = 3;
    static constexpr int MinDaysApart = 7;
    static inline const QString DatesKey = QStringLiteral("storeReviewPromptDates");

    explicit ReviewPromptLimit(UserDefaults &defaults);

    bool mayPrompt(const QDateTime &now) const;
    // Notes that the prompt was shown at `now`; dates older than a year are let go.
    void recordPrompt(const QDateTime &now);
    QList<QDateTime> promptDates() const;

private:
    UserDefaults &m_defaults;
};

} // namespace velloria
