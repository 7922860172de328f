/*
 * Runs the tool's validate subcommand on the shipped content and on given files. With no arguments
 * it checks the shipped templates and prints one summary line. Given file paths, it checks only
 * those, writes one line per problem to stdout led by the file's path, writes a count of problems
 * to stderr, and exits with 1.
 */
#include "cli_run.h"

#include <QFile>
#include <QTemporaryDir>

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
    // Both streams go to the test log on failure, so a broken template can be read from it.
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(u"ok: ")) << run.out.toStdString();
    EXPECT_EQ(run.out.count(u'\n'), 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(CliValidate, ChecksTheGivenDocumentsAndNamesTheFileInEveryLine)
{
    QTemporaryDir dir;
    const QString shipped = QStringLiteral(VELLORIA_RESOURCES_DIR "/BirthdayJson1.json");
    QFile source(shipped);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray document = source.readAll();
    // One number in place of a string: the loader would drop every text of the card.
    const QByteArray size = R"("_pointSize": "64")";
    // Fails if the shipped file no longer holds this string, where the replacement would do
    // nothing.
    ASSERT_TRUE(document.contains(size));
    document.replace(size, R"("_pointSize": 64)");
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(document);
    out.close();
    const QString missing = dir.filePath(QStringLiteral("missing.json"));

    const test::CliRun good = cli({QStringLiteral("validate"), shipped});
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString() << good.err.toStdString();
    // Only the given file counts, so the summary reports one template.
    EXPECT_TRUE(good.out.startsWith(u"ok: 1 templates, ")) << good.out.toStdString();

    // The good file adds no line; the broken one is named with its card title and the path of the
    // dropped list, the missing one with cannot read.
    const test::CliRun bad = cli({QStringLiteral("validate"), shipped, broken, missing});
    EXPECT_EQ(bad.exitCode, 1);
    const QStringList lines = bad.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << bad.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(broken + QStringLiteral(" (\"Balloon bash\"): a list the loader "
                                                            "drops: document.objects.view.subviews."
                                                            "label")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(missing + QStringLiteral(": cannot read: "))) << lines[1].toStdString();
    // The count covers the broken and the missing file together.
    EXPECT_EQ(bad.err, QStringLiteral("2 problem(s) in the given files\n"));
}

TEST(CliValidate, TakesNoOptions)
{
    // Any option is wrong usage, exit 2, with nothing on stdout.
    const test::CliRun run = cli({QStringLiteral("validate"), QStringLiteral("--all")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
}
