/*
 * Runs the built command-line tool as a child process and checks how it chooses and checks the
 * content-server base address used by the urls command. The base can come from the --asset-base
 * option, from the VELLORIA_ASSET_BASE_URL variable, or from a settings file named by
 * VELLORIA_SETTINGS. Each run asks for general background 1, so only the prefix of the printed
 * address changes. A refused base must give exit code 2, nothing on stdout and exactly one stderr
 * line. An accepted base without a final slash gets one added, and with nothing set the address is
 * a file URL into the built content tree.
 */
#include "cli_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// Puts the option before the urls subcommand, so the base is the only input that differs between
// runs.
test::CliRun urlsWithBase(const QString &base)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH),
                        {QStringLiteral("--asset-base"), base, QStringLiteral("urls"),
                         QStringLiteral("general"), QStringLiteral("1")});
}

} // namespace

TEST(CliAssetBase, RefusedBaseIsWrongUsageWithOneErrorLine)
{
    // Each of these bases must be refused: plain http to a host name, a non-http scheme, a base
    // with no scheme, and an empty string. The plain-http loopback base in the next test is
    // accepted.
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
        // Exactly one newline means the whole error is a single line, even when the base is empty.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}

TEST(CliAssetBase, AcceptedBaseWithoutFinalSlashGetsOne)
{
    // The base ends in "content" with no slash, and the expected output shows "content/" kept as a
    // folder rather than replaced by the asset path.
    const test::CliRun run = urlsWithBase(QStringLiteral("http://127.0.0.1:8080/content"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("http://127.0.0.1:8080/content/TemplatesBrimwellAssets/"
                                      "Backgrounds/General/1.png\n"));
}

namespace {

// Makes the same urls request without the option, so the base can only come from the environment
// that is passed in.
test::CliRun urlsWith(const QHash<QString, QString> &environment)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH),
                        {QStringLiteral("urls"), QStringLiteral("general"), QStringLiteral("1")},
                        environment);
}

const QString AssetBaseVariable = QStringLiteral("VELLORIA_ASSET_BASE_URL");

} // namespace

TEST(CliAssetBase, EnvironmentAndSettingsFileFollowTheAppsRule)
{
    QTemporaryDir dir;
    // The file holds the same base as the first refused variable, so the settings-file route is
    // held to the same rule as the variable route.
    QFile ini(dir.filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nassetBaseUrl=http://10.0.0.1/\n");
    ini.close();
    // Refused sources: http to a private address through the variable, an https base that carries
    // a query string, and the settings file.
    const QList<QHash<QString, QString>> refused = {
        {{AssetBaseVariable, QStringLiteral("http://10.0.0.1/")}},
        {{AssetBaseVariable, QStringLiteral("https://cdn.example.org/?v=2")}},
        {{QStringLiteral("VELLORIA_SETTINGS"), ini.fileName()}},
    };
    for (const auto &environment : refused) {
        const test::CliRun run = urlsWith(environment);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_EQ(run.out, QString());
        // The message prefix is checked as well, so every route has to report the same
        // content-server address error.
        EXPECT_TRUE(run.err.startsWith(u"velloria-cli: The content-server address"))
            << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }

    // An https base taken from the variable gets the same final slash as one given by the option.
    const test::CliRun slashed =
        urlsWith({{AssetBaseVariable, QStringLiteral("https://cdn.example.org/content")}});
    EXPECT_EQ(slashed.exitCode, 0) << slashed.err.toStdString();
    EXPECT_EQ(slashed.out, QStringLiteral("https://cdn.example.org/content/TemplatesBrimwellAssets/"
                                          "Backgrounds/General/1.png\n"));
}

TEST(CliAssetBase, ALineBreakInTheSettingNeverStartsANewLine)
{
    // Bases with an embedded CR LF or LF: whether the tool accepts or refuses them, stdout and
    // stderr together must hold exactly one line break and no CR, so the setting cannot add a line
    // of its own.
    for (const QString &base : {QStringLiteral("https://cdn.example.org/a\r\nb/"),
                                QStringLiteral("http://10.0.0.1/\nhttps://cdn.example.org/")}) {
        const test::CliRun run = urlsWith({{AssetBaseVariable, base}});
        EXPECT_EQ(run.out.count(u'\n') + run.err.count(u'\n'), 1)
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(u'\r') || run.err.contains(u'\r'));
    }
}

TEST(CliAssetBase, NoSettingMeansTheBuiltContentTree)
{
    // An empty environment leaves both variables unset.
    const test::CliRun run = urlsWith({});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // canonicalPath resolves links and is empty when the folder does not exist, hence the assert;
    // the expected URL is built from that resolved path and is fully encoded.
    const QString tree = QDir(QStringLiteral(VELLORIA_CONTENT_DIR)).canonicalPath();
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_EQ(run.out, QUrl::fromLocalFile(tree + QStringLiteral("/TemplatesBrimwellAssets/"
                                                                 "Backgrounds/General/1.png"))
                               .toString(QUrl::FullyEncoded)
                           + u'\n');
}
