/*
 * Covers the catalog, template and urls subcommands run against fixture files. catalog prints the
 * decoded catalog encoded again, and template prints the length of each list it found. When
 * decoding fails, the tool prints one "error: path: reason" line and exits 1. Wrong usage and
 * unreadable files exit 2 with nothing on stdout.
 */
#include "cli_run.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

test::CliRun cli(const QStringList &arguments)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments);
}

QString fixture(const char *relative)
{
    return QStringLiteral(VELLORIA_FIXTURES_DIR "/") + QLatin1StringView(relative);
}

} // namespace

TEST(CliDecodeCommands, CatalogPrintsTheCatalogEncodedAgainInRecordOrder)
{
    const test::CliRun run = cli({QStringLiteral("catalog"), fixture("catalog/valid.json")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    // The expected text keeps each record's key order and the original forms of numbers (6.0,
    // 100.0, 1e+20 and the smallest 64-bit integer). Non-ASCII text is written without escapes,
    // and isNew is left out for the records that have none.
    EXPECT_EQ(
        run.out,
        QStringLiteral(
            R"({"parentCategories":[{"categoryName":"Save the Date","categoryTitle":"Save the Date Cards",)"
            R"("ThumbnailHeight":212,"ThumbnailWidth":150,"categories":[{"catName":"PoolParty",)"
            R"("catTitle":"Pool Party","isNew":true,"count":12,"order":[1,2.5,"three",true,null,)"
            R"([4,"five",[6.0]],{"a":[null,false],"b":100.0}]},{"catName":"Brunch","catTitle":"Brunch",)"
            R"("isNew":false,"count":3,"order":[3.0,0,1e+20,-9223372036854775808,"été 🎉"]},)"
            R"({"catName":"Garden","catTitle":"Garden","count":0,"order":[]},{"catName":"Tea",)"
            R"("catTitle":"Tea","count":1,"order":[{}]}]},{"categoryName":"Party",)"
            R"("categoryTitle":"Parties","ThumbnailHeight":100,"ThumbnailWidth":80,"categories":[]}]})"
            "\n"));
}

TEST(CliDecodeCommands, TemplatePrintsTheListLengthsInOrder)
{
    const struct {
        const char *fixture;
        const char *expected;
    } cases[] = {
        {"templates/full.json", R"({"imageView": 2, "label": 1, "image": 1, "array": 2})"},
        {"templates/label_point_size_number.json",
         R"({"imageView": 2, "label": null, "image": null, "array": null})"},
    };
    for (const auto &c : cases) {
        const test::CliRun run = cli({QStringLiteral("template"), fixture(c.fixture)});
        EXPECT_EQ(run.exitCode, 0) << c.fixture;
        EXPECT_EQ(run.out, QString::fromUtf8(c.expected) + u'\n') << c.fixture;
        EXPECT_EQ(run.err, QString()) << c.fixture;
    }
}

TEST(CliDecodeCommands, InputThatDoesNotDecodeGivesOneErrorLineAndExitOne)
{
    // Each expected line names the JSON path to the failing value and the kind of mismatch. The
    // last case passes a template file to catalog, which fails at the top-level key.
    const struct {
        const char *command;
        const char *fixture;
        const char *line;
    } cases[] = {
        {"catalog", "catalog/is_new_number.json",
         "error: parentCategories[0].categories[1].isNew: Expected a boolean but found an integer"},
        {"catalog", "catalog/lowercase_thumbnail_height.json",
         "error: parentCategories[0].ThumbnailHeight: Key not found"},
        {"template", "templates/red_number.json",
         "error: document.objects.view.color._red: Expected a string but found an integer"},
        {"template", "templates/placeholder_object.json",
         "error: document.objects.placeholder: Expected an array but found an object"},
        {"catalog", "templates/full.json", "error: parentCategories: Key not found"},
    };
    for (const auto &c : cases) {
        const test::CliRun run = cli({QLatin1StringView(c.command), fixture(c.fixture)});
        EXPECT_EQ(run.exitCode, 1) << c.fixture;
        EXPECT_EQ(run.out, QString()) << c.fixture;
        EXPECT_EQ(run.err, QString::fromUtf8(c.line) + u'\n') << c.fixture;
    }
}

TEST(CliDecodeCommands, UrlsPrintOneAddressAfterTheGivenBase)
{
    const QString base = QStringLiteral("https://cdn.example.org/");
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{QStringLiteral("thumbnail"), QStringLiteral("Save the Date"), QStringLiteral("Pool Party"),
          QStringLiteral("1")},
         base + QStringLiteral("TemplatesBrimwellAssets/Templates/Save+the+Date/Pool+Party/Thumbnails/1.png")},
        {{QStringLiteral("general"), QStringLiteral("10")},
         base + QStringLiteral("TemplatesBrimwellAssets/Backgrounds/General/10.png")},
        {{QStringLiteral("gradient"), QStringLiteral("14")},
         base + QStringLiteral("TemplatesBrimwellAssets/Backgrounds/Gradients/14.png")},
        {{QStringLiteral("resource"), QStringLiteral("PoolParty"), QStringLiteral("5")},
         QStringLiteral("PoolPartyJson5")},
    };
    for (const auto &c : cases) {
        const test::CliRun run = cli(QStringList{QStringLiteral("--asset-base"), base, QStringLiteral("urls")}
                            + c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.out, c.expected + u'\n');
        EXPECT_EQ(run.err, QString());
    }
}

TEST(CliDecodeCommands, WrongUsageAndUnreadableFilesExitTwoWithNothingOnStdout)
{
    const QString valid = fixture("catalog/valid.json");
    // Missing or extra file arguments, a file that does not exist, an unknown urls kind, and
    // numbers that are missing, non-numeric, zero or negative. The list also has extra arguments,
    // a thumbnail missing one part, and a resource with no number.
    const QList<QStringList> cases = {
        {QStringLiteral("catalog")},
        {QStringLiteral("catalog"), valid, valid},
        {QStringLiteral("template")},
        {QStringLiteral("catalog"), fixture("does-not-exist.json")},
        {QStringLiteral("urls")},
        {QStringLiteral("urls"), QStringLiteral("poster"), QStringLiteral("1")},
        {QStringLiteral("urls"), QStringLiteral("general")},
        {QStringLiteral("urls"), QStringLiteral("general"), QStringLiteral("ten")},
        {QStringLiteral("urls"), QStringLiteral("general"), QStringLiteral("0")},
        {QStringLiteral("urls"), QStringLiteral("general"), QStringLiteral("-1")},
        {QStringLiteral("urls"), QStringLiteral("gradient"), QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("urls"), QStringLiteral("thumbnail"), QStringLiteral("P"), QStringLiteral("1")},
        {QStringLiteral("urls"), QStringLiteral("resource"), QStringLiteral("Birthday")},
    };
    for (const QStringList &arguments : cases) {
        const test::CliRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.out, QString()) << arguments.join(u' ').toStdString();
        // Only that some message appears is checked; its wording is left open.
        EXPECT_FALSE(run.err.isEmpty()) << arguments.join(u' ').toStdString();
    }
}
