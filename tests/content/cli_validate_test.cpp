#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun cli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELLORIA_CLI_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CliValidate, PassesOnTheShippedContentWithOneSummaryLine)
{
    const CliRun run = cli({QStringLiteral("validate")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(u"ok: ")) << run.out.toStdString();
    EXPECT_EQ(run.out.count(u'\n'), 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(CliValidate, TakesNoArguments)
{
    const CliRun run = cli({QStringLiteral("validate"), QStringLiteral("resources")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
}
