/*
 * Tests ReminderLauncherSetup over a private D-Bus session bus. With a recording systemd manager
 * on the bus, applying the launchers must write the files and make a fixed series of manager
 * calls, and turning them off must make the reverse series. With no manager on the bus, the login
 * entry is still written and the console says so once. A last test has systemd-analyze check the
 * written service and timer units, and is skipped where that tool is not installed.
 */
#include "platform/system/reminder_launcher_setup.h"
#include "platform/system/reminder_launchers.h"

#include "message_capture.h"
#include "private_session_bus.h"
#include "recording_systemd_manager.h"
#include "temp_home.h"
#include "wait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

const QString Program = QStringLiteral("/opt/velloria/bin/velloria");

// apply reports completion only through its callback, so this spins until the callback has run and
// fails after 20 seconds. A failed ASSERT inside this void helper returns from the helper, not
// from the calling test.
void applyAndWait(ReminderLauncherSetup &setup, const ReminderLaunchers &launchers, bool wanted)
{
    bool done = false;
    setup.apply(launchers, wanted, [&done] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
}

} // namespace

// The running user manager reads the new units and starts the timer now, and lets go of it when
// reminders are turned off, rather than from the next login on.
TEST(ReminderLauncherSetup, TheUserManagerStartsTheTimerNowAndStopsItOnRemoval)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    RecordingSystemdManager manager(bus.connect(QStringLiteral("systemd")));
    ASSERT_TRUE(manager.registered());
    TempHome home;
    const ReminderLaunchers launchers(home.file(QStringLiteral("config")), Program);
    ReminderLauncherSetup setup(bus.connect(QStringLiteral("app")));

    applyAndWait(setup, launchers, true);
    EXPECT_TRUE(launchers.isInstalled());
    // Reload comes first so the manager sees the new unit files. EnableUnitFiles gets runtime
    // false and force true, and then the timer is started at once.
    const QStringList started = {
        QStringLiteral("Reload()"),
        QStringLiteral("EnableUnitFiles([velloria-reminders.timer], false, true)"),
        QStringLiteral("StartUnit(velloria-reminders.timer, replace)"),
    };
    EXPECT_EQ(manager.calls(), started);

    applyAndWait(setup, launchers, false);
    EXPECT_FALSE(launchers.isInstalled());
    // The recorder keeps its whole history, so the removal calls follow the earlier ones: stop,
    // disable, then Reload once the files are gone.
    EXPECT_EQ(manager.calls(),
              started + QStringList({QStringLiteral("StopUnit(velloria-reminders.timer, replace)"),
                                     QStringLiteral("DisableUnitFiles([velloria-reminders.timer], false)"),
                                     QStringLiteral("Reload()")}));
}

TEST(ReminderLauncherSetup, WithoutAUserManagerTheLoginEntryStaysAndTheConsoleSaysSoOnce)
{
    PrivateSessionBus bus; // nobody owns org.freedesktop.systemd1 on it
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    TempHome home;
    const ReminderLaunchers launchers(home.file(QStringLiteral("config")), Program);
    ReminderLauncherSetup setup(bus.connect(QStringLiteral("app")));
    MessageCapture console;

    applyAndWait(setup, launchers, true);
    // A second apply on the same setup must not repeat the missing-manager message.
    applyAndWait(setup, launchers, true);
    EXPECT_TRUE(QFileInfo::exists(launchers.path(ReminderLaunchers::AutostartFile)));
    EXPECT_TRUE(launchers.isInstalled());
    EXPECT_EQ(console.count(QStringLiteral("No systemd user manager answers")), 1);
    const MessageCapture::Line *line = console.find(QStringLiteral("No systemd user manager answers"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->category, QStringLiteral("velloria.reminders"));
}

// systemd itself reads the units as written, with the app's real path in them.
TEST(ReminderLauncherSetup, SystemdAcceptsTheUnits)
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    TempHome home;
    const ReminderLaunchers launchers(home.file(QStringLiteral("config")),
                                      QStringLiteral(VELLORIA_APP_PATH));
    // install() gives a false value when it succeeds, so ASSERT_FALSE stops the test if the files
    // could not be written.
    ASSERT_FALSE(launchers.install());
    QProcess verify;
    verify.setProcessChannelMode(QProcess::MergedChannels);
    // --man=no keeps verify from checking man pages named in the units, so only the unit files
    // themselves are judged.
    verify.start(analyze, {QStringLiteral("verify"), QStringLiteral("--man=no"),
                           launchers.path(ReminderLaunchers::ServiceFile),
                           launchers.path(ReminderLaunchers::TimerFile)});
    ASSERT_TRUE(verify.waitForFinished(60000));
    const QString output = QString::fromUtf8(verify.readAll());
    EXPECT_EQ(verify.exitCode(), 0) << output.toStdString();
    // verify can print warnings and still exit 0, so empty output is required as well.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
}
