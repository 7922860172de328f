/*
 * Tests CountdownDateFormat: the US English output pattern, that its quick parse gives exactly
 * what the locale-based parseWithLocale gives across fourteen locales for valid and invalid texts,
 * that a text written in one language does not parse in another, and that daysLeft counts calendar
 * days.
 */
#include "countdown/countdown_date_format.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// "C" is Qt's untranslated locale; the list also includes non-Latin scripts and right-to-left
// languages.
const char *const Locales[] = {"C", "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "ru_RU",
                               "pl_PL", "ar_EG", "fa_IR", "ja_JP", "zh_CN", "hi_IN", "tr_TR"};

} // namespace

TEST(CountdownDateFormat, WritesTheFullWeekdayMonthTwoDigitDayAndYear)
{
    const CountdownDateFormat format(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(format.format(QDate(2026, 3, 6)), QStringLiteral("Friday, March 06, 2026"));
    EXPECT_EQ(format.parse(u"Friday, March 06, 2026"), QDate(2026, 3, 6));
}

// The quick reading must give exactly what the locale's parser gives, for every text the app
// writes and for texts it never writes.
TEST(CountdownDateFormat, QuickReadingAgreesWithTheLocalesParser)
{
    for (const char *name : Locales) {
        const QLocale locale(QString::fromLatin1(name));
        const CountdownDateFormat format(locale);
        SCOPED_TRACE(name);
        // A 23-day step is shorter than the shortest month, so no month is skipped; starting from
        // 2025-12-20, the loop visits December 2025 and every month of 2026, the last date being
        // 2026-12-23.
        for (QDate day(2025, 12, 20); day <= QDate(2027, 1, 10); day = day.addDays(23)) {
            const QString text = format.format(day);
            EXPECT_EQ(format.parse(text), day) << text.toStdString();
            EXPECT_EQ(format.parse(text), format.parseWithLocale(text)) << text.toStdString();
        }
        const QString friday = format.format(QDate(2026, 3, 6));
        // Empty text, garbage, the first three characters of a date, a date missing its last
        // character, and one with a trailing space must all fail in both parsers.
        for (const QString &bad :
             {QString(), QStringLiteral("garbage"), format.format(QDate(2026, 3, 7)).left(3),
              friday.left(friday.size() - 1), friday + u' ',
              // Thursday's name on Friday's date
              format.format(QDate(2026, 3, 5)).section(QStringLiteral(", "), 0, 0)
                  + friday.mid(friday.indexOf(QStringLiteral(", ")))}) {
            EXPECT_EQ(format.parse(bad), format.parseWithLocale(bad)) << bad.toStdString();
            EXPECT_FALSE(format.parse(bad).has_value()) << bad.toStdString();
        }
    }
    // Both locales must actually have a quick parse, so the comparison above exercised the quick
    // path for them rather than only the locale parser.
    EXPECT_TRUE(CountdownDateFormat(QLocale(QStringLiteral("en_US"))).hasQuickParse());
    EXPECT_TRUE(CountdownDateFormat(QLocale(QStringLiteral("de_DE"))).hasQuickParse());
}

TEST(CountdownDateFormat, TextOfAnotherLanguageHasNoDay)
{
    const CountdownDateFormat english(QLocale(QStringLiteral("en_US")));
    const CountdownDateFormat german(QLocale(QStringLiteral("de_DE")));
    const QString germanText = german.format(QDate(2026, 3, 6));
    // The German pattern keeps the English layout, weekday, month, two-digit day and year, with
    // German names.
    EXPECT_EQ(germanText, QStringLiteral("Freitag, März 06, 2026"));
    EXPECT_FALSE(english.parse(germanText));
    EXPECT_FALSE(german.parse(english.format(QDate(2026, 3, 6))));
}

TEST(CountdownDateFormat, DaysLeftCountCalendarDays)
{
    // The expected values are plain date differences: 28 to 31 March is 3, and 28 March to 26
    // October is 3 + 183 + 26 = 212; a past day gives a negative count.
    const QDate today(2026, 3, 28);
    const struct {
        QDate day;
        qint64 expected;
    } cases[] = {
        {today, 0},
        {today.addDays(1), 1},
        {today.addDays(-1), -1},
        {QDate(2026, 3, 31), 3},  // across the spring daylight-saving change (23-hour day)
        {QDate(2026, 10, 26), 212}, // and the autumn one (25 hours)
        {QDate(2027, 3, 28), 365},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountdownDateFormat::daysLeft(today, c.day), c.expected)
            << c.day.toString(Qt::ISODate).toStdString();
}
