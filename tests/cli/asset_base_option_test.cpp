#include "cli_run.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

test::CliRun urlsWithBase(const QString &base)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH),
                        {QStringLiteral("--asset-base"), base, QStringLiteral("urls"),
                         QStringLiteral("general"), QStringLiteral("1")});
}

} // namespace

TEST(CliAssetBase, RefusedBaseIsWrongUsageWithOneErrorLine)
{
    const QStringList refused = {
        QStringLiteral("http://cdn.example.org/"),
        QStringLiteral("ftp://127.0.0.1/"),
        QStringLiteral("cdn.example.org/"),
        QString(),
    };
    for (const QString &base : refused) {
        const test::CliRun run = urlsWithBase(base);
        EXPECT_EQ(run.exitCode, 2) << base.toStdString();
        EXPECT_EQ(run.out, QString()) << base.toStdString();
        EXPECT_TRUE(run.err.startsWith(u"velloria-cli: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}

TEST(CliAssetBase, AcceptedBaseWithoutFinalSlashGetsOne)
{
    const test::CliRun run = urlsWithBase(QStringLiteral("http://127.0.0.1:8080/content"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("http://127.0.0.1:8080/content/TemplatesBrimwellAssets/"
                                      "Backgrounds/General/1.png\n"));
}
