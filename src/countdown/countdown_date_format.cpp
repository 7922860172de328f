#include "countdown_date_format.h"

namespace velloria {

using namespace Qt::StringLiterals;

CountdownDateFormat::CountdownDateFormat(QLocale locale) : m_locale(std::move(locale))
{
    for (int day = 1; day <= 7; ++day)
        m_weekdays.append(m_locale.dayName(day, QLocale::LongFormat));
    for (int month = 1; month <= 12; ++month)
        m_months.append(m_locale.monthName(month, QLocale::LongFormat));
    const QString zero = m_locale.zeroDigit();
    m_zero = zero.size() == 1 ? zero.front() : QChar();
    m_quick = !m_zero.isNull() && agreesWithLocale();
}

QString CountdownDateFormat::format(const QDate &day) const
{
    return m_locale.toString(day, Pattern);
}

std::optional<QDate> CountdownDateFormat::parse(QStringView text) const
{
    if (m_quick) {
        if (std::optional<QDate> day = parseQuickly(text))
            return day;
    }
    return parseWithLocale(text);
}

std::optional<QDate> CountdownDateFormat::parseWithLocale(QStringView text) const
{
    const QDate day = m_locale.toDate(text.toString(), Pattern);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

int CountdownDateFormat::digit(QChar c) const
{
    const int value = c.unicode() - m_zero.unicode();
    return value >= 0 && value <= 9 ? value : -1;
}

// "<weekday>, <month> dd, yyyy" with the locale's names and digits, and a weekday that is the
// day's own; anything else is left to the locale's parser.
std::optional<QDate> CountdownDateFormat::parseQuickly(QStringView text) const
{
    constexpr qsizetype Tail = 9; // " dd, yyyy"
    if (text.size() <= Tail + 2)
        return std::nullopt;
    const QStringView tail = text.last(Tail);
    if (tail[0] != u' ' || tail[3] != u',' || tail[4] != u' ')
        return std::nullopt;
    int numbers[6];
    const qsizetype positions[6] = {1, 2, 5, 6, 7, 8};
    for (int i = 0; i < 6; ++i) {
        numbers[i] = digit(tail[positions[i]]);
        if (numbers[i] < 0)
            return std::nullopt;
    }
    const int dayOfMonth = numbers[0] * 10 + numbers[1];
    const int year = numbers[2] * 1000 + numbers[3] * 100 + numbers[4] * 10 + numbers[5];
    const QStringView names = text.first(text.size() - Tail);
    for (int month = 1; month <= 12; ++month) {
        const QString &monthName = m_months[month - 1];
        if (!names.endsWith(monthName))
            continue;
        const QStringView head = names.first(names.size() - monthName.size());
        if (!head.endsWith(u", "))
            continue;
        const QDate day(year, month, dayOfMonth);
        if (day.isValid() && head.chopped(2) == m_weekdays[day.dayOfWeek() - 1])
            return day;
    }
    return std::nullopt;
}

// The quick reading is exact only if the formatter writes what it expects: the same names, the
// same separators, the locale's zero digit. Checked on a day of every weekday in every month.
bool CountdownDateFormat::agreesWithLocale() const
{
    for (int month = 1; month <= 12; ++month) {
        for (int offset = 0; offset < 7; ++offset) {
            const QDate day(2026, month, 3 + offset * 3);
            const QString text = format(day);
            const QString expected = m_weekdays[day.dayOfWeek() - 1] + u", "_s
                + m_months[month - 1] + u' ' + m_locale.toString(day, u"dd"_s) + u", "_s
                + m_locale.toString(day, u"yyyy"_s);
            if (text != expected || parseQuickly(text) != day)
                return false;
            // The locale's parser is slow; once a month shows that it reads the text the same.
            if (offset == 0 && parseWithLocale(text) != day)
                return false;
        }
    }
    return true;
}

} // namespace velloria
