#pragma once

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <optional>

namespace velloria {

// The text form of a countdown's day, "EEEE, MMMM dd, yyyy" in the current locale (Qt's
// "dddd, MMMM dd, yyyy"; the default QLocale, which the app sets to its language): full weekday, full month, two-digit day, four-digit year. Reading it back
// gives the day, or nothing for a text of another locale. Reading is the list's hot path, so texts
// in the exact form are read by looking up the locale's names; the locale's own parser reads the
// rest. The quick way is only used once it has been checked to agree with the locale's formatter.
class CountdownDateFormat {
public:
    static inline const QString Pattern = QStringLiteral("dddd, MMMM dd, yyyy");

    explicit CountdownDateFormat(QLocale locale = QLocale());

    QString format(const QDate &day) const;
    std::optional<QDate> parse(QStringView text) const;
    // The locale's own parser alone.
    std::optional<QDate> parseWithLocale(QStringView text) const;
    bool hasQuickParse() const { return m_quick; }

    // Whole calendar days from one local day to another (negative for a past day); never elapsed
    // time divided by a day's length, which daylight saving makes 23 or 25 hours.
    static qint64 daysLeft(const QDate &today, const QDate &day) { return today.daysTo(day); }

private:
    std::optional<QDate> parseQuickly(QStringView text) const;
    int digit(QChar c) const;
    bool agreesWithLocale() const;

    QLocale m_locale;
    QStringList m_weekdays; // Monday first
    QStringList m_months;   // January first
    QChar m_zero;
    bool m_quick = false;
};

} // namespace velloria
