/*
 * Tests two local services: LocalAnalytics, which appends one JSON line per event to a file only
 * when switched on, and CrashReporter, which leaves a report from a crashed process that a later
 * configure call returns once. The crash test forks so that the signal kills only a child process.
 * The parent then reads the report that the child left in the shared temp folder.
 */
#include "platform/system/analytics.h"
#include "platform/system/crash_reporter.h"

#include "temp_home.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace velloria;

TEST(LocalAnalytics, WritesOneJsonLinePerEventAndNothingWhenSwitchedOff)
{
    test::TempHome home;
    const QString log = home.file(QStringLiteral("data/analytics.jsonl"));

    // Constructed with false, logEvent must not even create the file, so the existence check tells
    // disabled logging apart from an empty log.
    LocalAnalytics off(log, false);
    off.logEvent(QStringLiteral("Generate_Btn"));
    EXPECT_FALSE(QFile::exists(log));

    LocalAnalytics on(log, true);
    on.logEvent(QStringLiteral("Generate_Btn"));
    on.logEvent(QStringLiteral("Save_Btn"), {{QStringLiteral("format"), QStringLiteral("png")}});

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // trimmed drops the final newline so that split yields exactly one entry per event: two events
    // give two lines, and the second holds Save_Btn.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second.value(QStringLiteral("event")).toString(), u"Save_Btn");
    EXPECT_EQ(second.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("format")),
              QStringLiteral("png"));
    EXPECT_FALSE(second.value(QStringLiteral("time")).toString().isEmpty());
}

TEST(CrashReporter, ACrashLeavesAReportThatTheNextStartPicksUp)
{
    test::TempHome home;
    const QString dir = home.file(QStringLiteral("crash"));

    // Forking keeps the deliberate SIGSEGV out of the test runner. fork returns 0 in the child and
    // the child's pid in the parent, and a negative value means fork failed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CrashReporter::configure(dir);
        std::raise(SIGSEGV);
        // _exit is reached only if the handler swallowed the signal; the status would then not be
        // WIFSIGNALED and the next assertion fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the handler must let the process die of its signal";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // Configuring again in the parent with the same folder returns the report left by the crashed
    // child. uninstall removes the handler before any assertion can end the test.
    const std::optional<QString> report = CrashReporter::configure(dir);
    CrashReporter::uninstall();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->contains(QStringLiteral("signal %1").arg(SIGSEGV))) << report->toStdString();
    EXPECT_FALSE(CrashReporter::configure(dir).has_value()) << "a report is handed over once";
    CrashReporter::uninstall();
}
