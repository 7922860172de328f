/*
 * Drives the AddCountdown screen through the shared screens fixture. open instantiates the screen
 * from the board, wires in a counting list delegate, optionally loads a record in edit mode, and
 * shows it in a window; pick opens the date picker and emits the calendar's clicked signal, as a
 * tap on that day would. Tests then press Add or Back and check the stored records, the console
 * lines, the alerts, the pending reminders and how often the list was asked to reload. Expected
 * date texts come from a format built on the system locale, the same text the screen puts in its
 * date field.
 */
#include "countdown/screens/date_picker_popup.h"

#include "message_capture.h"
#include "screen_fixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

// Built from the system locale, so the expected texts follow whatever locale the tests run under.
const CountdownDateFormat Format{QLocale::system()};

// The list's side of the protocol, counted.
class CountingDelegate : public QObject, public GetAllContersDelegate {
public:
    // Counts reloads: tests expect 0 after a refused or failed save, and 1 after a successful save
    // or after Back.
    void getAllCounters() override { ++calls; }
    int calls = 0;
};

class AddCountdownTest : public ::testing::Test, public CountdownScreensFixture {
protected:
    // With a record, the screen is filled from it and switched to edit mode before it is shown;
    // without one, it opens in add mode.
    AddCountdown *open(const std::optional<MyEntity> &record = std::nullopt)
    {
        auto *screen = qobject_cast<AddCountdown *>(board.instantiate(QStringLiteral("AddCountdown")));
        screen->setDelegate(&list);
        if (record) {
            screen->setCounterData(*record);
            screen->setIsEdit(true);
        }
        window.resize(430, 900);
        window.setRootScreen(screen);
        window.makeKeyAndVisible();
        // Lets queued show and layout events run before the caller reads or presses anything on
        // the screen.
        drainEvents();
        return screen;
    }

    void pick(AddCountdown *screen, const QDate &day)
    {
        screen->showDatePicker();
        // The date picker's calendar emits its clicked signal, as a user tap on that day would.
        emit screen->datePicker()->calendar()->clicked(day);
    }

    QStringList storedDates()
    {
        QStringList dates;
        const auto records = store.store().fetchAll();
        for (const MyEntity &record : records.value())
            dates.append(record.date().value_or(QStringLiteral("<none>")));
        return dates;
    }

    CountingDelegate list;
};

} // namespace

TEST_F(AddCountdownTest, AddModeOffersTodayAndStoresItWhenThePickerIsUntouched)
{
    AddCountdown *screen = open();
    EXPECT_EQ(screen->headingLBL()->text(), QStringLiteral("Add Countdown"));
    EXPECT_EQ(screen->addBtn()->text(), QStringLiteral("Add"));
    // Add mode fills the date field with today's date, and pressing Add without picking a day
    // stores that same text.
    EXPECT_EQ(screen->dateTF()->text(), Format.format(clock.now().date()));
    screen->titleTF()->setText(QStringLiteral("Lunch"));
    MessageCapture console;
    screen->addBtnPressed();
    EXPECT_EQ(console.count(QStringLiteral("Counter saved successfully.")), 1);
    EXPECT_EQ(storedDates(), QStringList({Format.format(clock.now().date())}));
    EXPECT_EQ(list.calls, 1);
}

TEST_F(AddCountdownTest, ATitleOfOnlySpacesIsRefused)
{
    AddCountdown *screen = open();
    // Empty, spaces only, and spaces with a tab: each press raises one alert, hence three alerts,
    // and nothing is saved.
    for (const QString &title : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
        screen->titleTF()->setText(title);
        screen->addBtnPressed();
    }
    ASSERT_EQ(alerts.alerts().size(), 3);
    const Alert alert = alerts.last();
    EXPECT_EQ(alert.title, QString());
    EXPECT_EQ(alert.message, QStringLiteral("Enter the title"));
    ASSERT_EQ(alert.actions.size(), 1);
    EXPECT_EQ(alert.actions.first().title, QStringLiteral("OK"));
    EXPECT_EQ(alert.actions.first().style, AlertAction::Style::Default);
    EXPECT_TRUE(store.names().isEmpty());
    EXPECT_EQ(list.calls, 0);
}

TEST_F(AddCountdownTest, APickedDayIsStoredWithTheTrimmedTitleAndItsReminder)
{
    AddCountdown *screen = open();
    const QDate day = clock.now().date().addDays(10);
    pick(screen, day);
    EXPECT_EQ(screen->dateTF()->text(), Format.format(day));
    EXPECT_FALSE(screen->datePicker()->isVisible()) << "every pick closes the picker";
    // Leading and trailing spaces and the tab are trimmed before storing, so the record's name is
    // "Wedding".
    screen->titleTF()->setText(QStringLiteral("  Wedding \t"));
    screen->addBtnPressed();
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Wedding")}));
    // The reminder is scheduled after the save has returned, hence the wait; it carries the
    // record's id, the trimmed title, an empty third field and the picked day.
    ASSERT_TRUE(waitUntil([&] { return pending().size() == 1; }));
    const auto record = store.store().fetchAll().value().first();
    EXPECT_EQ(pending().first(), (NotificationRequest{*record.id(), QStringLiteral("Wedding"), QString(), day}));
}

TEST_F(AddCountdownTest, EditingShowsTheRecordAndAChangedDayMovesItsReminder)
{
    AddCountdown *adding = open();
    pick(adding, clock.now().date().addDays(3));
    adding->titleTF()->setText(QStringLiteral("Party"));
    adding->addBtnPressed();
    ASSERT_TRUE(waitUntil([&] { return pending().size() == 1; }));

    const MyEntity record = store.store().fetchAll().value().first();
    AddCountdown *editing = open(record);
    // Edit mode changes the heading and the button to Update, and the fields show the stored title
    // and date text exactly as stored.
    EXPECT_EQ(editing->headingLBL()->text(), QStringLiteral("Update Countdown"));
    EXPECT_EQ(editing->addBtn()->text(), QStringLiteral("Update"));
    EXPECT_EQ(editing->titleTF()->text(), QStringLiteral("Party"));
    EXPECT_EQ(editing->dateTF()->text(), *record.date());
    const QDate moved = clock.now().date().addDays(8);
    pick(editing, moved);
    MessageCapture console;
    editing->addBtnPressed();
    EXPECT_EQ(console.count(QStringLiteral("Counter updated successfully.")), 1);
    EXPECT_EQ(storedDates(), QStringList({Format.format(moved)}));
    ASSERT_TRUE(waitUntil([&] { return console.count(QStringLiteral("Notification scheduled successfully")) == 1; }));
    // Only one request is left, for the moved day: the reminder for the original day 3 has been
    // replaced rather than kept alongside it.
    EXPECT_EQ(pending(), QList<NotificationRequest>({{*record.id(), QStringLiteral("Party"), QString(), moved}}));
}

TEST_F(AddCountdownTest, EditingADateOfAnotherLanguageOffersThePickersDay)
{
    // A German date text that this locale cannot read gives the field today's date instead, and
    // saving stores today's text in place of the old one.
    const MyEntity record = store.add(QStringLiteral("Fest"), QStringLiteral("Freitag, März 06, 2026"));
    AddCountdown *screen = open(record);
    EXPECT_EQ(screen->dateTF()->text(), Format.format(clock.now().date()));
    screen->addBtnPressed();
    EXPECT_EQ(storedDates(), QStringList({Format.format(clock.now().date())}));
}

TEST_F(AddCountdownTest, BackSavesNothingAndStillReloadsTheList)
{
    AddCountdown *screen = open();
    screen->titleTF()->setText(QStringLiteral("Not kept"));
    screen->backBtnPressed();
    EXPECT_EQ(list.calls, 1);
    EXPECT_TRUE(store.names().isEmpty());
    // Back leaves no unsaved changes in the context, so a later save elsewhere cannot write the
    // discarded title.
    EXPECT_FALSE(store.context()->hasChanges());
}

// A save that fails leaves the screen open with what was typed; pressing again once the store
// takes it makes exactly one record.
TEST_F(AddCountdownTest, AFailedSaveKeepsTheScreenAndARetryMakesOneRecord)
{
    AddCountdown *screen = open();
    {
        // A second connection named "lock" opens the same store file and adds a trigger that
        // aborts every insert into MyEntity, so the screen's save fails.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
        db.setDatabaseName(store.storePath());
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MyEntity "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        screen->titleTF()->setText(QStringLiteral("Party"));
        MessageCapture console;
        screen->addBtnPressed();
        // The failure is logged with this prefix, the typed title stays in the field, and the list
        // is not reloaded.
        EXPECT_EQ(console.count(QStringLiteral("Could not save counter. ")), 1);
        EXPECT_EQ(screen->titleTF()->text(), QStringLiteral("Party"));
        EXPECT_EQ(list.calls, 0);
        // The trigger is dropped and the connection closed inside the block, so the QSqlDatabase
        // handle is destroyed before removeDatabase, which Qt warns about while any handle is
        // still alive.
        QSqlQuery(db).exec(QStringLiteral("DROP TRIGGER refuse"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
    screen->addBtnPressed();
    // Exactly one record, both in memory and after reopening, shows that the failed attempt left
    // nothing behind to be written by the retry.
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Party")}));
    store.reopen();
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Party")}));
}

// A created countdown whose date has no day stays open; a second press changes that record
// instead of adding a copy.
TEST_F(AddCountdownTest, ASecondPressAfterASaveWithoutADayUpdatesTheSameRecord)
{
    AddCountdown *screen = open();
    screen->titleTF()->setText(QStringLiteral("Party"));
    // A German date text typed directly into the field has no day this locale can read.
    screen->dateTF()->setText(QStringLiteral("Freitag, März 06, 2026"));
    screen->addBtnPressed();
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Party")}));
    EXPECT_TRUE(screen->isEdit());
    EXPECT_EQ(screen->addBtn()->text(), QStringLiteral("Update"));
    screen->titleTF()->setText(QStringLiteral("Party 2"));
    screen->addBtnPressed();
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Party 2")}));
    // One reload over both presses.
    EXPECT_EQ(list.calls, 1);
}
