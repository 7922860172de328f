/*
 * Runs the command-line tool's countdowns subcommand as a child process against the fixture's
 * temporary home, checking exit code, stdout and stderr. Each test seeds records through
 * CountdownStoreFixture, and the child sees the same store because VELLORIA_HOME points at the
 * fixture's root. The checks cover adding and listing as JSON lines, refusing bad input without
 * writing anything, the pending reminder an add leaves behind, and the exported calendar file.
 */
#include "countdown/countdown_date_format.h"
#include "platform/system/pending_reminders.h"

#include "cli_run.h"
#include "countdown_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

// Expected date texts come from the system locale's format; listed records are compared against
// it.
const CountdownDateFormat Format{QLocale::system()};

class CountdownsCommandTest : public ::testing::Test {
protected:
    CliRun cli(const QStringList &arguments)
    {
        // The subcommand goes before the test's own arguments.
        return runCli(QStringLiteral(VELLORIA_CLI_PATH),
                      QStringList({QStringLiteral("countdowns")}) + arguments,
                      {{QStringLiteral("VELLORIA_HOME"), store.home().root()}});
    }

    CountdownStoreFixture store;
};

QStringList lines(const QString &text)
{
    // SkipEmptyParts drops the empty piece that follows the final newline.
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(CountdownsCommandTest, AddAndListNewestFirstWithTheStoredTextAndDaysLeft)
{
    // An existing record with a fixed id and a date in another language; the list reports it with
    // a null daysLeft.
    store.add(QStringLiteral("Fest"), QStringLiteral("Freitag, März 06, 2026"), QStringLiteral("OLD-ID"));
    const QDate inTen = QDate::currentDate().addDays(10);
    // The name is padded with a tab and spaces, and the list expects "Party", so add trims it; the
    // date is given in ISO form.
    const CliRun added = cli({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("\t Party  "),
                              QStringLiteral("--date"), inTen.toString(Qt::ISODate)});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(added.err.contains(QStringLiteral("Counter saved successfully.")));
    const QJsonObject record = QJsonDocument::fromJson(added.out.toUtf8()).object();
    const QString id = record.value(QStringLiteral("id")).toString();
    // The new id must be 36 characters long with no lower-case letters.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());

    const CliRun listed = cli({QStringLiteral("list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Lines compare as exact text, so key order matters; the newer Party comes first, ten days
    // away.
    EXPECT_EQ(lines(listed.out),
              QStringList({QStringLiteral("{\"id\":\"%1\",\"name\":\"Party\",\"date\":\"%2\",\"daysLeft\":10}")
                               .arg(id, Format.format(inTen)),
                           QStringLiteral("{\"id\":\"OLD-ID\",\"name\":\"Fest\",\"date\":\"Freitag, März 06, 2026\","
                                          "\"daysLeft\":null}")}));
    EXPECT_EQ(lines(added.out).first(), lines(listed.out).first()) << "add prints the record as list does";

    // add also queues a reminder keyed by the record's id, titled with the name, with an empty
    // body, for the chosen day.
    const auto pending = PendingReminders(store.dataDir()).read();
    ASSERT_TRUE(pending.ok());
    EXPECT_EQ(pending.value(), QList<NotificationRequest>({{id, QStringLiteral("Party"), QString(), inTen}}));
}

TEST_F(CountdownsCommandTest, RefusesAnEmptyTitleAndABadDateWithoutWriting)
{
    // A blank title exits 1 with a fixed message; an impossible day, a non-ISO order and missing
    // zero padding each exit 2, and their error text is not checked.
    const struct {
        QString name;
        QString date;
        int exitCode;
        QString error;
    } cases[] = {
        {QStringLiteral("  \t "), QStringLiteral("2026-05-01"), 1, QStringLiteral("error: Enter the title\n")},
        {QStringLiteral("Party"), QStringLiteral("2026-02-30"), 2, QString()},
        {QStringLiteral("Party"), QStringLiteral("1.5.2026"), 2, QString()},
        {QStringLiteral("Party"), QStringLiteral("2026-5-1"), 2, QString()},
    };
    for (const auto &c : cases) {
        const CliRun run = cli({QStringLiteral("add"), QStringLiteral("--name"), c.name,
                                QStringLiteral("--date"), c.date});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.date.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(run.err, c.error);
        }
        EXPECT_TRUE(run.out.isEmpty());
    }
    // After all four refusals the store is still empty.
    EXPECT_TRUE(store.names().isEmpty());
}

TEST_F(CountdownsCommandTest, ExportsAValidCalendarOfAllDayEvents)
{
    // This date can't be read, so the export skips it with a warning and its name never appears in
    // the file.
    store.add(QStringLiteral("Fest"), QStringLiteral("Freitag, März 06, 2026"));
    // Comma, semicolon and backslash all need escaping with a backslash in an iCalendar text
    // value.
    store.add(QStringLiteral("Dinner, drinks; dancing \\ more"), Format.format(QDate(2026, 7, 4)),
              QStringLiteral("ID-1"));
    // Forty two-byte characters make the SUMMARY line longer than 75 bytes, so it must be folded
    // between characters.
    const QString longName = QStringLiteral("Große Feier – ") + QString(40, QChar(0x00e9));
    store.add(longName, Format.format(QDate(2026, 12, 31)), QStringLiteral("ID-2"));
    const QString out = store.home().file(QStringLiteral("countdowns.ics"));
    const CliRun run = cli({QStringLiteral("export-ics"), QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("warning: skipped \"Fest\"")));

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    QList<QByteArray> physical = bytes.split('\n');
    // The file ends in CRLF, so splitting on LF leaves one empty piece at the end.
    ASSERT_TRUE(physical.takeLast().isEmpty());
    QByteArray unfolded;
    for (const QByteArray &line : physical) {
        ASSERT_TRUE(line.endsWith('\r')) << "every line ends in CRLF";
        EXPECT_LE(line.size() - 1, 75) << line.toStdString();
        // Each physical line is decoded separately, so a fold inside a multi-byte character shows
        // up as a decoding error.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(line);
        EXPECT_FALSE(utf8.hasError()) << "a fold never splits a character";
        // A line starting with a space continues the previous one; its space and CR are dropped.
        // Any other line starts a new logical line with a "\n", which is why content begins with
        // "\n".
        unfolded += line.startsWith(' ') ? line.mid(1, line.size() - 2) : "\n" + line.chopped(1);
    }
    const QString content = QString::fromUtf8(unfolded);
    EXPECT_TRUE(content.startsWith(QStringLiteral("\nBEGIN:VCALENDAR\nVERSION:2.0\nPRODID:")));
    // Two events, not three, because the unreadable Fest is skipped.
    EXPECT_EQ(content.count(QStringLiteral("BEGIN:VEVENT")), 2);
    EXPECT_TRUE(content.contains(QStringLiteral(
        "\nUID:ID-1\nDTSTAMP:")));
    // An all-day event ends on the following day: 20260704 to 20260705.
    EXPECT_TRUE(content.contains(QStringLiteral(
        "\nDTSTART;VALUE=DATE:20260704\nDTEND;VALUE=DATE:20260705\n"
        "SUMMARY:Dinner\\, drinks\\; dancing \\\\ more\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("\nSUMMARY:") + longName + u'\n'));
    EXPECT_FALSE(content.contains(QStringLiteral("Fest")));
}
