/*
 * Tests ReminderLaunchers, which writes and removes the login autostart entry, the systemd service
 * and daily timer units, and the timer's enable link under a config folder. It also tests
 * LauncherProgram, which decides which program path those files name. The tests read the written
 * files back and check their exact Exec lines and schedule. They check how a path with spaces,
 * quotes, dollars, percent signs and backslashes is escaped for each file format. Table-driven
 * cases cover PATH lookups, and whether a run that is not installed may replace launchers that
 * name another program.
 */
#include "platform/system/launcher_program.h"
#include "platform/system/reminder_launchers.h"

#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

// Returns an empty string when the file cannot be opened, so a missing file fails the later
// startsWith and contains checks instead of aborting.
QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An executable file standing in for a copy of the app.
QString fakeProgram(const TempHome &home, const QString &relative)
{
    const QString path = home.file(relative);
    // Makes the parent folders first, because opening the file for writing does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n");
    // Adds owner-execute to the permissions the new file already has, so it is an executable file.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

TEST(ReminderLaunchers, InstallsTheLoginEntryAndTheDailyTimerAndRemovesThem)
{
    TempHome home;
    const ReminderLaunchers launchers(home.file(QStringLiteral("config")),
                                      QStringLiteral("/opt/velloria/bin/velloria"));
    EXPECT_FALSE(launchers.isInstalled());
    ASSERT_FALSE(launchers.install());
    ASSERT_FALSE(launchers.install()) << "installing again changes nothing";
    EXPECT_TRUE(launchers.isInstalled());

    const QString entry = read(launchers.path(ReminderLaunchers::AutostartFile));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/velloria/bin/velloria\" --deliver-reminders\n")));
    const QString service = read(launchers.path(ReminderLaunchers::ServiceFile));
    EXPECT_TRUE(service.contains(QStringLiteral("\nType=oneshot\nExecStart=\"/opt/velloria/bin/velloria\" --deliver-reminders\n")));
    const QString timer = read(launchers.path(ReminderLaunchers::TimerFile));
    // The timer fires five seconds after midnight each day. Persistent=true makes systemd run a
    // missed firing at its next start.
    EXPECT_TRUE(timer.contains(QStringLiteral("\nOnCalendar=*-*-* 00:00:05\nPersistent=true\n")));
    EXPECT_TRUE(timer.contains(QStringLiteral("\nWantedBy=timers.target\n")));
    // TimerLink must be a symlink whose target is exactly the written timer file.
    EXPECT_EQ(QFileInfo(launchers.path(ReminderLaunchers::TimerLink)).symLinkTarget(),
              launchers.path(ReminderLaunchers::TimerFile));

    launchers.remove();
    EXPECT_FALSE(launchers.isInstalled());
    for (const QString &file : {ReminderLaunchers::AutostartFile, ReminderLaunchers::ServiceFile,
                                ReminderLaunchers::TimerFile, ReminderLaunchers::TimerLink})
        EXPECT_FALSE(QFileInfo(launchers.path(file)).exists() || QFileInfo(launchers.path(file)).isSymLink());
}

// A program path is one argument whatever characters it holds, in both files' quoting rules.
TEST(ReminderLaunchers, QuotesAProgramPathWithSpecialCharacters)
{
    const ReminderLaunchers launchers(QStringLiteral("/tmp/unused"),
                                      QStringLiteral("/home/a b/\"v\"$x%1\\bin/velloria"));
    // In the desktop entry the path is double-quoted. Each quote, dollar and backslash gets a
    // backslash, and the entry's string rules then double every backslash. % becomes %%. So a
    // quote in the path becomes two backslashes and a quote, and one backslash becomes four.
    EXPECT_TRUE(launchers.autostartEntry().contains(
        QStringLiteral("Exec=\"/home/a b/\\\\\"v\\\\\"\\\\$x%%1\\\\\\\\bin/velloria\" --deliver-reminders\n")))
        << launchers.autostartEntry().toStdString();
    // In the service unit, quotes and backslashes take a single backslash each. $ becomes $$ and %
    // becomes %%, so systemd neither expands a variable nor reads a specifier from the path.
    EXPECT_TRUE(launchers.serviceUnit().contains(
        QStringLiteral("ExecStart=\"/home/a b/\\\"v\\\"$$x%%1\\\\bin/velloria\" --deliver-reminders\n")))
        << launchers.serviceUnit().toStdString();
}

// The launchers name `velloria` as the PATH finds it only when that is this very program, and only
// an installed program may point them at itself.
TEST(LauncherProgram, NamesTheProgramOnThePathAndTellsAnInstalledRunFromAnotherRun)
{
    TempHome home;
    const QString installed = fakeProgram(home, QStringLiteral("opt/velloria/velloria"));
    const QString other = fakeProgram(home, QStringLiteral("other/velloria"));
    const QString built = fakeProgram(home, QStringLiteral("build/src/velloria"));
    const QString copied = fakeProgram(home, QStringLiteral("scratch/copy/velloria"));
    // A CMakeCache.txt at the top of build/ makes that folder a build tree for the "a build tree"
    // row.
    fakeProgram(home, QStringLiteral("build/CMakeCache.txt"));
    QDir().mkpath(home.file(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::link(installed, home.file(QStringLiteral("bin/velloria"))));
    const QString linkOnPath = home.file(QStringLiteral("bin/velloria"));
    // The PATH searched: an empty folder first, then the folder holding the link to the installed
    // copy.
    const QString pathWithLink = home.file(QStringLiteral("empty")) + u':' + home.file(QStringLiteral("bin"));
    // Folders whose programs are treated as temporary copies, given to Environment after the PATH.
    const QStringList scratch = {home.file(QStringLiteral("scratch"))};

    const struct {
        const char *what;
        QString running;
        // Filled in the order PATH, temporary folders, and whether VELLORIA_HOME is set, as the
        // rows below give them.
        LauncherProgram::Environment environment;
        QString path;
        bool installed;
    } cases[] = {
        {"velloria on the PATH is this program", installed, {pathWithLink, scratch, false},
         linkOnPath, true},
        {"velloria on the PATH is another program", installed,
         {QFileInfo(other).absolutePath(), scratch, false}, installed, true},
        {"nothing on the PATH", installed, {QString(), scratch, false}, installed, true},
        {"a build tree", built, {pathWithLink, scratch, false}, built, false},
        {"a temporary copy", copied, {pathWithLink, scratch, false}, copied, false},
        {"VELLORIA_HOME set", installed, {pathWithLink, scratch, true}, linkOnPath, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // locate returns the PATH link itself, not its target, only when the link leads to the
        // running program. Otherwise, and when nothing is found, it returns the running path. With
        // VELLORIA_HOME set the link is still named, but the run is not installed.
        const LauncherProgram program = LauncherProgram::locate(c.running, c.environment);
        EXPECT_EQ(program.path, c.path);
        EXPECT_EQ(program.installed, c.installed);
    }
}

TEST(ReminderLaunchers, ARunThatIsNotInstalledLeavesTheLaunchersOfAnInstalledProgramAlone)
{
    const struct {
        const char *what;
        bool previousStillThere;
        bool runInstalled;
        bool replaced;
    } cases[] = {
        {"a build's run, installed program there", true, false, false},
        {"a build's run, installed program gone", false, false, true},
        {"an installed run", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString config = home.file(QStringLiteral("config"));
        const QString previous = fakeProgram(home, QStringLiteral("usr/bin/velloria"));
        // Each case starts from launchers already written for a program under usr/bin.
        ASSERT_FALSE(ReminderLaunchers(config, previous).install());
        if (!c.previousStillThere)
            QFile::remove(previous);
        const QString running = fakeProgram(home, QStringLiteral("build/velloria"));
        // The third argument says whether this run counts as installed. The running program is a
        // different file from the one the existing launchers name.
        const ReminderLaunchers launchers(config, running, c.runInstalled);

        ASSERT_FALSE(launchers.install());
        // Existing launchers are kept only when the run is not installed and the program they name
        // still exists. In every other row they are rewritten for the running program.
        EXPECT_EQ(launchers.installedProgram(), c.replaced ? running : previous);
        EXPECT_TRUE(read(launchers.path(ReminderLaunchers::AutostartFile))
                        .contains(c.replaced ? running : previous));
        launchers.remove();
        // When the launchers were kept for the other program, remove() from this run leaves them
        // installed.
        EXPECT_EQ(launchers.isInstalled(), !c.replaced);
    }
}
