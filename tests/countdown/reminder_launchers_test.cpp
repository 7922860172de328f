#include "platform/system/reminder_launchers.h"

#include "temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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
    EXPECT_TRUE(timer.contains(QStringLiteral("\nOnCalendar=*-*-* 00:00:05\nPersistent=true\n")));
    EXPECT_TRUE(timer.contains(QStringLiteral("\nWantedBy=timers.target\n")));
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
    EXPECT_TRUE(launchers.autostartEntry().contains(
        QStringLiteral("Exec=\"/home/a b/\\\\\"v\\\\\"\\\\$x%%1\\\\\\\\bin/velloria\" --deliver-reminders\n")))
        << launchers.autostartEntry().toStdString();
    EXPECT_TRUE(launchers.serviceUnit().contains(
        QStringLiteral("ExecStart=\"/home/a b/\\\"v\\\"$$x%%1\\\\bin/velloria\" --deliver-reminders\n")))
        << launchers.serviceUnit().toStdString();
}
