/*
 * End-to-end tests of reminder delivery. A NotificationCenter keeps its requests in a temporary
 * data folder, reads the time from a FakeClock, and shows due reminders through
 * DBusDesktopNotifier on a private session bus, to a service that records them. Tests add
 * requests, move the clock, then run a pass or call timeChanged and wait on the event loop for the
 * desktop's reply. They cover the first moment of the due day, a day slept through, requests whose
 * day has already begun, replacement by identifier, denied authorization, a desktop that refuses,
 * a file that briefly can't be read, and concurrent runs of the app's --deliver-reminders mode.
 */
#include "platform/system/dbus_desktop_notifier.h"
#include "platform/system/notification_center.h"
#include "platform/system/pending_reminders.h"
#include "platform/system/user_defaults.h"

#include "countdown_fixture.h"
#include "private_session_bus.h"
#include "recording_notification_service.h"
#include "temp_home.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

// The clock starts 30 seconds before this day begins.
const QDate Day(2026, 3, 20);

// Reminders end to end: the center keeps them in a temporary data folder and shows them through
// the real D-Bus notifier, on a bus of the test's own, to a service that records them.
class ReminderDeliveryTest : public ::testing::Test {
protected:
    // Members are built in declaration order: bus first, which service and notifier connect to,
    // and home before defaults, whose file lives inside it.
    ReminderDeliveryTest()
        : service(bus.connect(QStringLiteral("service"))),
          notifier(bus.connect(QStringLiteral("client"))),
          defaults(home.paths().appDataDir() + QStringLiteral("/defaults.ini")),
          center(defaults, nullptr)
    {
        // Reminders are allowed by default; the denial test sets this back to false.
        defaults.setValue(NotificationCenter::AuthorizationKey, true);
        center.setReminderDelivery(home.paths().appDataDir(), &clock, &notifier);
    }

    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(service.registered());
    }

    void add(const NotificationRequest &request)
    {
        // add answers through a callback that may come later, so the helper waits for it before
        // checking the error.
        bool answered = false;
        std::optional<Error> error;
        center.add(request, [&](const std::optional<Error> &e) {
            answered = true;
            error = e;
        });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        ASSERT_FALSE(error) << error->message.toStdString();
    }

    // One pass of the running app at the clock's time, waited for until the desktop answered.
    int pass()
    {
        // Starting at -1 tells "no answer yet" apart from "none shown".
        int shown = -1;
        center.deliverDue([&shown](int count) { shown = count; });
        EXPECT_TRUE(waitUntil([&] { return shown >= 0; }));
        return shown;
    }

    QList<NotificationRequest> pending() const
    {
        const auto requests = center.pendingRequests();
        EXPECT_TRUE(requests.ok());
        // On failure an empty list comes back, so comparisons fail instead of reading a missing
        // value.
        return requests ? requests.value() : QList<NotificationRequest>();
    }

    static NotificationRequest party(const QDate &day = Day)
    {
        return {QStringLiteral("ID-1"), QStringLiteral("Party"), QString(), day};
    }

    PrivateSessionBus bus;
    RecordingNotificationService service;
    DBusDesktopNotifier notifier;
    TempHome home;
    FakeClock clock{QDateTime(Day.addDays(-1), QTime(23, 59, 30))};
    UserDefaults defaults;
    NotificationCenter center;
};

} // namespace

TEST_F(ReminderDeliveryTest, ShowsAReminderOnceAtTheStartOfItsDay)
{
    add(party());
    center.startDelivering();
    // The next pass is set for the start of Day, and a pass 30 seconds earlier shows nothing.
    EXPECT_EQ(center.nextPassTime(), QDateTime(Day, QTime(0, 0)));
    EXPECT_EQ(pass(), 0);
    EXPECT_TRUE(service.shown().isEmpty());

    clock.set(QDateTime(Day, QTime(0, 0)));
    // With delivery started, timeChanged after moving the clock makes the center run the due pass
    // itself.
    center.timeChanged();
    ASSERT_TRUE(waitUntil([&] { return service.shown().size() == 1; }));
    const auto &shown = service.shown().first();
    EXPECT_EQ(shown.appName, QStringLiteral("Velloria"));
    EXPECT_EQ(shown.appIcon, QStringLiteral("velloria"));
    EXPECT_EQ(shown.summary, QStringLiteral("Party"));
    EXPECT_EQ(shown.body, QString());
    EXPECT_TRUE(pending().isEmpty());
    // Nothing is pending, so no further pass is planned.
    EXPECT_FALSE(center.nextPassTime().isValid());

    // Later the same day, the reminder already shown is not shown again.
    clock.set(QDateTime(Day, QTime(9, 0)));
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(service.shown().size(), 1);
}

TEST_F(ReminderDeliveryTest, AMachineAsleepAtMidnightShowsItLaterThatDayButNeverTheDayAfter)
{
    add(party());
    add({QStringLiteral("ID-2"), QStringLiteral("Missed"), QString(), Day.addDays(1)});
    // At 15:20 on Day, Party is still shown late, and Missed is not yet due.
    clock.set(QDateTime(Day, QTime(15, 20)));
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(service.summaries(), QStringList({QStringLiteral("Party")}));

    // Missed's whole day has passed, so it is dropped without ever being shown.
    clock.set(QDateTime(Day.addDays(2), QTime(8, 0))); // asleep through the whole of Day + 1
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(service.summaries(), QStringList({QStringLiteral("Party")}));
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(ReminderDeliveryTest, ARequestWhoseDayHasBegunNeverFires)
{
    // One second into Day, a request for Day or for an earlier day is not even kept.
    clock.set(QDateTime(Day, QTime(0, 0, 1)));
    for (const QDate &day : {Day, Day.addDays(-3)}) {
        add(party(day));
        EXPECT_TRUE(pending().isEmpty());
    }
    EXPECT_EQ(pass(), 0);
    EXPECT_TRUE(service.shown().isEmpty());
}

TEST_F(ReminderDeliveryTest, ALaterRequestReplacesTheOneWithItsIdentifier)
{
    add(party());
    // The same identifier replaces the earlier request, so it no longer fires on Day, only five
    // days later.
    add({QStringLiteral("ID-1"), QStringLiteral("Party moved"), QString(), Day.addDays(5)});
    EXPECT_EQ(pending(), QList<NotificationRequest>(
                             {{QStringLiteral("ID-1"), QStringLiteral("Party moved"), QString(), Day.addDays(5)}}));
    clock.set(QDateTime(Day, QTime(0, 0)));
    EXPECT_EQ(pass(), 0);
    clock.set(QDateTime(Day.addDays(5), QTime(0, 0)));
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(service.summaries(), QStringList({QStringLiteral("Party moved")}));
}

TEST_F(ReminderDeliveryTest, WithNotificationsDeniedRequestsAreAcceptedButNeverShown)
{
    // The request is accepted, and on its day it is removed without being shown.
    defaults.setValue(NotificationCenter::AuthorizationKey, false);
    add(party());
    EXPECT_EQ(pending().size(), 1);
    clock.set(QDateTime(Day, QTime(0, 0)));
    EXPECT_EQ(pass(), 0);
    EXPECT_TRUE(service.shown().isEmpty());
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(ReminderDeliveryTest, OneTheDesktopRefusedIsTriedAgainThatDay)
{
    // A second center shares the data folder and defaults, but its notifier's bus has no service
    // to show anything.
    PrivateSessionBus silentBus; // no notification service on it
    DBusDesktopNotifier nobody(silentBus.connect(QStringLiteral("nobody")));
    NotificationCenter refused(defaults, nullptr);
    refused.setReminderDelivery(home.paths().appDataDir(), &clock, &nobody);
    add(party());
    clock.set(QDateTime(Day, QTime(0, 0)));
    int shown = -1;
    refused.deliverDue([&shown](int count) { shown = count; });
    // The longer timeout allows for the call on the silent bus to fail.
    ASSERT_TRUE(waitUntil([&] { return shown >= 0; }, 20000));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(pending().size(), 1) << "kept for another try while its day lasts";

    // The main center's pass then finds the kept request and shows it.
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(service.summaries(), QStringList({QStringLiteral("Party")}));
}

// A folder in the file's place fails to open for root as well as for anyone else, the way a
// passing I/O error or a wrong permission does.
TEST_F(ReminderDeliveryTest, AFileThatCannotBeReadForAMomentKeepsItsReminders)
{
    add(party());
    center.startDelivering();
    // The file is moved away and a folder takes its place, so reading fails without the contents
    // being damaged.
    const QString path = PendingReminders(home.paths().appDataDir()).filePath();
    const QString away = path + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(path, away));
    ASSERT_TRUE(QDir().mkdir(path));

    clock.set(QDateTime(Day, QTime(0, 0)));
    center.timeChanged();
    drainEvents();
    EXPECT_TRUE(service.shown().isEmpty());
    // Unlike a damaged file, this one is not set aside.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    EXPECT_TRUE(QFileInfo(path).isDir()) << "left where it was";
    EXPECT_TRUE(center.nextPassTime().isValid() && center.nextPassTime() <= clock.now())
        << "the next look makes the pass again";

    // Once the file is back, the next timeChanged shows the reminder and empties the list.
    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_TRUE(QFile::rename(away, path));
    center.timeChanged();
    ASSERT_TRUE(waitUntil([&] { return service.shown().size() == 1; }));
    EXPECT_EQ(service.summaries(), QStringList({QStringLiteral("Party")}));
    EXPECT_TRUE(pending().isEmpty());
}

// `velloria --deliver-reminders`, as the login entry and the daily timer run it: once per
// reminder, however many runs there are and even when they run at the same moment.
TEST_F(ReminderDeliveryTest, DeliveryRunsShowEachReminderOnce)
{
    // The child processes read the real clock, so the dates are relative to today: A and B are
    // due, C is tomorrow, D was yesterday.
    const QDate today = QDate::currentDate();
    PendingReminders file(home.paths().appDataDir());
    ASSERT_FALSE(file.modify([&](QList<NotificationRequest> &requests) {
        requests = {{QStringLiteral("A"), QStringLiteral("Today A"), QString(), today},
                    {QStringLiteral("B"), QStringLiteral("Today B"), QString(), today},
                    {QStringLiteral("C"), QStringLiteral("Tomorrow"), QString(), today.addDays(1)},
                    {QStringLiteral("D"), QStringLiteral("Yesterday"), QString(), today.addDays(-1)}};
        return true;
    }));
    // Writing defaults to disk lets the child processes see that reminders are allowed.
    defaults.sync();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLORIA_HOME"), home.root());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    QList<QProcess *> runs;
    // Three runs are started together to race over the same file.
    for (int i = 0; i < 3; ++i) {
        auto *run = new QProcess;
        run->setProcessEnvironment(environment);
        run->start(QStringLiteral(VELLORIA_APP_PATH), {QStringLiteral("--deliver-reminders")});
        runs.append(run);
    }
    // The service answers on this thread, so the event loop keeps turning while they run.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(runs.cbegin(), runs.cend(),
                           [](QProcess *run) { return run->state() == QProcess::NotRunning; });
    }, 60000));
    for (QProcess *run : runs) {
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        delete run;
    }
    QStringList summaries = service.summaries();
    summaries.sort();
    // Sorted because the runs may show the reminders in any order; each due one appears exactly
    // once, and D is dropped unshown.
    EXPECT_EQ(summaries, QStringList({QStringLiteral("Today A"), QStringLiteral("Today B")}));
    const auto left = file.read();
    ASSERT_TRUE(left.ok());
    // Only tomorrow's C is left in the file.
    ASSERT_EQ(left->size(), 1);
    EXPECT_EQ(left->first().identifier, QStringLiteral("C"));
}
