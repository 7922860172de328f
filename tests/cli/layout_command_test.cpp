/*
 * Runs the command-line tool's layout subcommand as a child process and checks the JSON card it
 * prints. The fixture writes each document into its own temporary folder under a fresh numbered
 * name, so one test can write several. The tests then compare the printed text against the
 * expected key order, scaling and colour rules, and the exit code and stderr for each kind of bad
 * input.
 */
#include "cli_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using velloria::test::CliRun;

namespace {

// Prepends the subcommand name so each test passes only its own arguments; the executable path
// comes from a build-time definition.
CliRun layout(const QStringList &arguments)
{
    return velloria::test::runCli(QStringLiteral(VELLORIA_CLI_PATH),
                                  QStringList{QStringLiteral("layout")} + arguments);
}

// A document file in a folder that lives as long as the fixture.
class LayoutCommand : public ::testing::Test {
protected:
    // Returns the path of a new file holding the bytes; the counter gives each call in one test a
    // different name, doc1.json, doc2.json and so on.
    QString write(const QByteArray &json)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.json").arg(++m_count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json);
        return path;
    }

private:
    // Removed with its contents when the fixture is destroyed after each test, so written
    // documents never outlive it.
    QTemporaryDir m_dir;
    int m_count = 0;
};

// Background first, then a picture with a negative width, a picture with no image name, and a text
// whose colour gives only red; the card colour spells blue as 1e-1 and carries an alpha.
const QByteArray Document = R"({"document": {"objects": {"view": {
    "color": {"_red": "0.8627", "_green": "0.1", "_blue": "1e-1", "_alpha": "0.5"},
    "subviews": {
        "imageView": [
            {"rect": {"_x": "0", "_y": "0", "_width": "1000", "_height": "1414"}, "_image": "bg art"},
            {"rect": {"_x": "300", "_y": "200", "_width": "-200", "_height": "100"}, "_image": "No\"Such"},
            {"rect": {"_x": "0", "_y": "0", "_width": "10", "_height": "10"}}
        ],
        "label": {"rect": {"_x": "100", "_y": "200", "_width": "500", "_height": "100"},
                  "_text": "Hello\nWorld", "color": {"_red": "1"},
                  "fontDescription": {"_name": "NoSuchFace-Bold", "_family": "X", "_pointSize": "12"}}
    }}}}})";

} // namespace

TEST_F(LayoutCommand, PrintsTheBuiltCardWithKeysInOrder)
{
    // The 1000-wide document is drawn on a 375-point canvas, a scale of 0.375: the label's rect
    // 100,200,500,100 becomes 37.5,75,187.5,37.5, and the picture at x 300 with width -200 is
    // flipped to start at 112.5 - 75 = 37.5 with width 75. The first picture becomes the
    // background and leaves the element list, the alpha is dropped, and the escaped quote stays
    // escaped.
    const CliRun run = layout({QStringLiteral("--file"), write(Document)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(run.out.startsWith(QStringLiteral(
        R"({"canvas": [375, 530.25], "cardColor": [0.8627, 0.1, 0.1], "background": "bg art", )"
        R"("elements": [{"kind": "image", "frame": [37.5, 75, 75, 37.5], "image": "No\"Such"}, )"
        R"({"kind": "image", "frame": [0, 0, 3.75, 3.75], "image": null}, )"
        R"({"kind": "text", "frame": [37.5, 75, 187.5, 37.5], "text": "Hello\nWorld", )"
        R"("font": "NoSuchFace-Bold", "fontSize": )")))
        << run.out.toStdString();
    // The text's colour lists only red, and the missing green and blue come out as 0.
    EXPECT_TRUE(run.out.endsWith(QStringLiteral(R"(, "color": [1, 0, 0]}]})" "\n")))
        << run.out.toStdString();
    // The font size is read back by parsing the output, since only its range and step are fixed,
    // not its value.
    const QJsonObject text =
        QJsonDocument::fromJson(run.out.toUtf8()).object()[u"elements"].toArray().at(2).toObject();
    const double fontSize = text[u"fontSize"].toDouble();
    // Two lines in a 37.5-point-high frame, fitted in steps of one from 37.5.
    EXPECT_GT(fontSize, 5);
    EXPECT_LT(fontSize, 37.5 / 2);
    // A remainder of exactly zero shows the size was reached in whole steps down from the frame
    // height.
    EXPECT_EQ(std::fmod(37.5 - fontSize, 1.0), 0.0);
}

TEST_F(LayoutCommand, WidthScalesTheCanvasAndDocumentsWithoutSubviewsHaveNoElements)
{
    // A width of 750 gives a height of 1060.5, the same 1.414 ratio as 375 to 530.25; with no
    // colour or subviews every key is still printed, as null or an empty list.
    const CliRun run = layout({QStringLiteral("--file"),
                               write(R"({"document": {"objects": {"view": {}}}})"),
                               QStringLiteral("--width"), QStringLiteral("750")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral(R"({"canvas": [750, 1060.5], "cardColor": null, "background": null, "elements": []})"
                                      "\n"));
}

TEST_F(LayoutCommand, ShippedTemplatesByCategoryAndNumber)
{
    // Without --file, a category name and a 1-based number pick one of the shipped templates.
    const CliRun run = layout({QStringLiteral("Wedding"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(run.out.startsWith(QStringLiteral(
        R"({"canvas": [375, 530.25], "cardColor": [0.9843, 0.9686, 0.9412], "background": "bg_gold_frame", "elements": [{"kind": "image", )")))
        << run.out.toStdString();
}

TEST_F(LayoutCommand, ExitCodes)
{
    // Valid JSON whose _type has the wrong kind; this is the only case expected to exit with 1.
    const QString undecodable = write(R"({"document": {"_type": 5}})");
    const QString missing = QStringLiteral("/nonexistent/doc.json");
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--file"), undecodable}, 1},
        {{}, 2},
        {{QStringLiteral("--file")}, 2},
        {{QStringLiteral("--file"), missing}, 2},
        {{QStringLiteral("Wedding"), QStringLiteral("one")}, 2},
        {{QStringLiteral("Wedding"), QStringLiteral("99")}, 2},
        {{QStringLiteral("Wedding"), QStringLiteral("1"), QStringLiteral("--width"), QStringLiteral("0")}, 2},
        {{QStringLiteral("Wedding"), QStringLiteral("1"), QStringLiteral("--width")}, 2},
    };
    for (const auto &c : cases) {
        const CliRun run = layout(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.out, QString()) << c.arguments.join(u' ').toStdString();
        // Every other case is wrong usage or an unreadable file, exits with 2 and must explain
        // itself on stderr; stdout stays empty in all cases.
        if (c.exitCode == 1)
            EXPECT_EQ(run.err, QString()); // a document that does not decode prints nothing
        else
            EXPECT_FALSE(run.err.isEmpty()) << c.arguments.join(u' ').toStdString();
    }
}
