#include "cli_run.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

test::CliRun cli(const QStringList &arguments)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments);
}

} // namespace

TEST(CliValidate, PassesOnTheShippedContentWithOneSummaryLine)
{
    const test::CliRun run = cli({QStringLiteral("validate")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(u"ok: ")) << run.out.toStdString();
    EXPECT_EQ(run.out.count(u'\n'), 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(CliValidate, TakesNoArguments)
{
    const test::CliRun run = cli({QStringLiteral("validate"), QStringLiteral("resources")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
}
