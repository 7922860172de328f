/*
 * Checks the size of the contact-sheet image against the shipped catalog, and checks that bad
 * arguments write no file. The expected size is worked out from the card counts read out of
 * Categories.json. Because of that the test follows the catalog's contents instead of fixed
 * numbers. The tests expect exit 1 with a list of the keys for an unknown category, and exit 2
 * with the usage line for a missing --out or a stray argument.
 */
#include "cli_run.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

test::CliRun cli(const QStringList &arguments)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments);
}

// Every shipped category's key and card count, in catalog order.
QList<std::pair<QString, int>> shippedCategories()
{
    // The catalog is read from the resources folder. Any failure returns an empty list, which then
    // fails the size assert in the test.
    QFile file(QStringLiteral(VELLORIA_RESOURCES_DIR "/Categories.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<std::pair<QString, int>> categories;
    const QJsonArray parents = QJsonDocument::fromJson(file.readAll())[u"parentCategories"_s].toArray();
    for (const QJsonValue &parent : parents) {
        for (const QJsonValue &category : parent[u"categories"_s].toArray())
            categories.append({category[u"catName"_s].toString(), category[u"count"_s].toInt()});
    }
    return categories;
}

// Six 180-pixel thumbnails a row between 32-pixel margins and 20-pixel gaps; a 56-pixel heading
// per category and rows of a 255-pixel card, its 30-pixel caption and a 16-pixel gap.
QSize expectedSize(const QList<int> &cardCounts)
{
    int height = 2 * 32;
    for (const int count : cardCounts)
        height += 56 + (count + 5) / 6 * (255 + 30 + 16);
    // The width does not depend on the counts: 64 + 1080 + 100 = 1244 pixels.
    return QSize(2 * 32 + 6 * 180 + 5 * 20, height);
}

} // namespace

TEST(ContactSheetCli, TheSheetHasARowOfThumbnailsPerSixCardsOfEachCategory)
{
    const QList<std::pair<QString, int>> categories = shippedCategories();
    ASSERT_GE(categories.size(), 2);
    QList<int> allCounts;
    for (const auto &category : categories)
        allCounts.append(category.second);
    // Covers the first category alone, the last alone, and every category when no option is given.
    const struct {
        QStringList options;
        QList<int> counts;
    } cases[] = {
        {{u"--category"_s, categories.first().first}, {categories.first().second}},
        {{u"--category"_s, categories.last().first}, {categories.last().second}},
        {{}, allCounts},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString out = dir.filePath(u"sheet.png"_s);
        const test::CliRun run = cli(QStringList{u"contact-sheet"_s, u"--out"_s, out} + c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // QImageReader reads only the header to report format and size, so the PNG is not decoded.
        QImageReader reader(out);
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), expectedSize(c.counts));
    }
}

TEST(ContactSheetCli, AnUnknownCategoryOrMissingOutputWritesNothing)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"sheet.png"_s);
    // An unknown category fails with exit 1; a missing --out or a category given without
    // --category is wrong usage.
    const struct {
        QStringList arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {{u"--category"_s, u"Halloweenish"_s, u"--out"_s, out}, 1,
         u"velloria-cli: no category \"Halloweenish\" (the keys are "_s},
        {{u"--category"_s, u"Birthday"_s}, 2, u"usage: velloria-cli contact-sheet "_s},
        {{u"Birthday"_s, u"--out"_s, out}, 2, u"usage: velloria-cli contact-sheet "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const test::CliRun run = cli(QStringList{u"contact-sheet"_s} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        // After every case the output path must still not exist.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}
