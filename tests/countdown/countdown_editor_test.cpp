/*
 * Tests CountdownEditor against a real store fixture, a user defaults file and a notification
 * center whose reminder delivery reads a fake clock. editor builds a fresh editor on every call,
 * so all state lives in the shared store context and center. refuseName adds SQLite triggers
 * through a separate connection so that saves of one chosen name fail while other names save
 * normally, and pending reads the center's scheduled requests. Tests cover new ids, the order of
 * records, updates of unknown records, title trimming, failed saves that leave no unsaved changes,
 * and how reminders follow the date.
 */
#include "countdown/countdown_editor.h"
#include "countdown/countdown_store.h"
#include "platform/system/blank_trimming.h"
#include "platform/system/notification_center.h"
#include "platform/system/user_defaults.h"

#include "countdown_fixture.h"
#include "message_capture.h"
#include "wait.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

// A fixed US English format keeps the date texts independent of the machine's locale.
const CountdownDateFormat English{QLocale(QStringLiteral("en_US"))};

class CountdownEditorTest : public ::testing::Test {
protected:
    // The members are declared with clock and store before defaults and center, so store.dataDir()
    // is ready when the initializers below use it.
    CountdownEditorTest()
        : defaults(store.dataDir() + QStringLiteral("/defaults.ini")), center(defaults, nullptr)
    {
        center.setReminderDelivery(store.dataDir(), &clock, nullptr);
    }

    // Each call makes a new editor over the same context and center, so nothing carries over
    // inside the editor itself.
    CountdownEditor editor() { return CountdownEditor(store.context(), &center, English); }

    QList<NotificationRequest> pending()
    {
        const auto requests = center.pendingRequests();
        // A failed read fails the test and returns an empty list, so later comparisons still run.
        EXPECT_TRUE(requests.ok());
        return requests ? requests.value() : QList<NotificationRequest>();
    }

    // Makes the store refuse records with this name, as a full disk would.
    void refuseName(const QString &name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuse"));
        db.setDatabaseName(store.storePath());
        ASSERT_TRUE(db.open());
        // The WHEN clause aborts only rows whose new name equals the given one, on both insert and
        // update; rows with any other name still save.
        QSqlQuery(db).exec(QStringLiteral(
            "CREATE TRIGGER refuse_insert BEFORE INSERT ON MyEntity WHEN NEW.name = '%1' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(name));
        QSqlQuery(db).exec(QStringLiteral(
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON MyEntity WHEN NEW.name = '%1' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(name));
        db.close();
        // The handle is closed and reset before removeDatabase, so no QSqlDatabase still refers to
        // the "refuse" connection when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("refuse"));
    }

    FakeClock clock;
    CountdownStoreFixture store;
    UserDefaults defaults;
    NotificationCenter center;
};

} // namespace

TEST_F(CountdownEditorTest, EmptyStoreFetchesNothing)
{
    const auto all = store.store().fetchAll();
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all->isEmpty());
}

TEST_F(CountdownEditorTest, CreatesWithAFreshUpperCaseIdAndTheTextsAsGiven)
{
    MessageCapture console;
    MyEntity created;
    const QString date = English.format(QDate(2026, 3, 20));
    ASSERT_EQ(editor().create(QStringLiteral("Party"), date, &created),
              CountdownEditor::Outcome::Saved);
    EXPECT_EQ(console.count(QStringLiteral("Counter saved successfully.")), 1);
    const QString id = created.id().value_or(QString());
    // The id must be an upper-case version 4 UUID: the third group starts with 4 and the fourth
    // with 8, 9, A or B.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();

    // Reopening proves the record was written to the file, not only held in the context.
    store.reopen();
    const auto all = store.store().fetchAll();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 1);
    EXPECT_EQ(all->first().id(), id);
    EXPECT_EQ(all->first().name(), QStringLiteral("Party"));
    EXPECT_EQ(all->first().date(), date);
    // Scheduling completes after create returns, so the test waits for its console line before
    // reading the pending requests.
    ASSERT_TRUE(waitUntil([&] { return console.count(QStringLiteral("Notification scheduled successfully")) == 1; }));
    EXPECT_EQ(pending(), QList<NotificationRequest>({{id, QStringLiteral("Party"), QString(),
                                                      QDate(2026, 3, 20)}}));
}

TEST_F(CountdownEditorTest, KeepsTheOrderOfCreationThroughEditsAndReopening)
{
    QList<MyEntity> made;
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        MyEntity record;
        ASSERT_EQ(editor().create(name, English.format(QDate(2026, 4, 1)), &record),
                  CountdownEditor::Outcome::Saved);
        made.append(record);
    }
    ASSERT_EQ(editor().update(made[1], QStringLiteral("B2"), English.format(QDate(2026, 5, 1))),
              CountdownEditor::Outcome::Saved);
    // The updated record keeps its middle position, and that order survives a reopen.
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("A"), QStringLiteral("B2"), QStringLiteral("C")}));
    store.reopen();
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("A"), QStringLiteral("B2"), QStringLiteral("C")}));
}

TEST_F(CountdownEditorTest, UpdateOfAnUnknownIdChangesNothing)
{
    store.add(QStringLiteral("Kept"), English.format(QDate(2026, 4, 1)));
    const auto unknown = store.store().fetchById(QStringLiteral("00000000-0000-4000-8000-000000000000"));
    ASSERT_TRUE(unknown.ok());
    // This id is not in this store.
    EXPECT_TRUE(unknown->isEmpty());

    CountdownStoreFixture other;
    // The same id made in a separate store gives a complete record that this editor's store does
    // not hold; a default MyEntity has no id at all. Both updates return NothingToDo, change no
    // record and schedule no reminder.
    MyEntity stranger = other.add(QStringLiteral("Elsewhere"), QString(),
                                  QStringLiteral("00000000-0000-4000-8000-000000000000"));
    EXPECT_EQ(editor().update(stranger, QStringLiteral("Changed"), QString()),
              CountdownEditor::Outcome::NothingToDo);
    EXPECT_EQ(editor().update(MyEntity(), QStringLiteral("Changed"), QString()),
              CountdownEditor::Outcome::NothingToDo);
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Kept")}));
    EXPECT_TRUE(pending().isEmpty());
}

TEST(CountdownEditorTitle, TrimsSpacesAndTabsButNotLineBreaks)
{
    const struct {
        const char16_t *given;
        const char16_t *trimmed;
    } cases[] = {
        {u"Party", u"Party"},          {u"  Party \t", u"Party"}, {u"\t \t", u""},
        {u"", u""},                    {u"A  B", u"A  B"},       {u"\nParty\n", u"\nParty\n"},
        {u" \nParty", u"\nParty"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlankTrimming::trimmed(QString::fromUtf16(c.given)), QString::fromUtf16(c.trimmed));
}

// A failed save must not leave the new record behind: otherwise the next save of anything writes
// it, and pressing Add again makes a second copy.
TEST_F(CountdownEditorTest, FailedCreateLeavesNothingPendingAndARetryMakesOneRecord)
{
    refuseName(QStringLiteral("Full"));
    MessageCapture console;
    const QString date = English.format(QDate(2026, 4, 1));
    EXPECT_EQ(editor().create(QStringLiteral("Full"), date), CountdownEditor::Outcome::Failed);
    const MessageCapture::Line *line = console.find(QStringLiteral("Could not save counter. "));
    ASSERT_TRUE(line);
    // The logged message begins with the editor's prefix and the store's error text, and carries
    // the trigger's "disk full" message.
    EXPECT_TRUE(line->message.startsWith(QStringLiteral("Could not save counter. The changes could not be saved, {")))
        << line->message.toStdString();
    EXPECT_TRUE(line->message.contains(QStringLiteral("disk full")));
    EXPECT_EQ(console.count(QStringLiteral("Counter saved successfully.")), 0);
    EXPECT_FALSE(store.context()->hasChanges());

    // "Other" is not refused by the trigger, and exactly one record results, so the refused "Full"
    // record was not written along with it.
    ASSERT_EQ(editor().create(QStringLiteral("Other"), date), CountdownEditor::Outcome::Saved);
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Other")}));
    store.reopen();
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Other")}));
    drainEvents();
    // drainEvents lets the scheduling finish; one request exists, for "Other" only.
    EXPECT_EQ(pending().size(), 1);
}

TEST_F(CountdownEditorTest, FailedUpdateKeepsTheSavedValues)
{
    MyEntity record = store.add(QStringLiteral("Party"), English.format(QDate(2026, 4, 1)));
    refuseName(QStringLiteral("Full"));
    EXPECT_EQ(editor().update(record, QStringLiteral("Full"), English.format(QDate(2026, 5, 1))),
              CountdownEditor::Outcome::Failed);
    // The caller's record still holds its old name after the refused update, and so does the
    // store.
    EXPECT_EQ(record.name(), QStringLiteral("Party"));
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Party")}));
    EXPECT_FALSE(store.context()->hasChanges());
}

TEST_F(CountdownEditorTest, ADateWithoutADayIsSavedWithoutAReminder)
{
    MessageCapture console;
    // This German text cannot be read by the English format, so the record is saved but its
    // outcome has no day and no reminder is scheduled.
    EXPECT_EQ(editor().create(QStringLiteral("Party"), QStringLiteral("Freitag, März 06, 2026")),
              CountdownEditor::Outcome::SavedWithoutDay);
    EXPECT_EQ(console.count(QStringLiteral("Counter saved successfully.")), 1);
    drainEvents();
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(CountdownEditorTest, AChangedDayMovesTheOnePendingReminder)
{
    MyEntity record;
    ASSERT_EQ(editor().create(QStringLiteral("Party"), English.format(QDate(2026, 4, 1)), &record),
              CountdownEditor::Outcome::Saved);
    // The title is passed through untrimmed: the stored reminder keeps " Party " with its spaces.
    ASSERT_EQ(editor().update(record, QStringLiteral(" Party "), English.format(QDate(2026, 4, 9))),
              CountdownEditor::Outcome::Saved);
    drainEvents();
    EXPECT_EQ(pending(), QList<NotificationRequest>({{*record.id(), QStringLiteral(" Party "),
                                                      QString(), QDate(2026, 4, 9)}}));
    // Moved to today, the day has begun: the request never fires, and the old one is gone.
    ASSERT_EQ(editor().update(record, QStringLiteral("Party"), English.format(clock.now().date())),
              CountdownEditor::Outcome::Saved);
    // Nothing is pending afterwards, so the request for 9 April was removed rather than left
    // behind.
    EXPECT_TRUE(pending().isEmpty());
}
