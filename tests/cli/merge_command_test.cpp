/*
 * Runs the tool's merge subcommand as a child process, rendering one card per guest of a CSV list.
 * MergeFiles writes a card file and a guest list into a temporary folder. Each test then checks
 * stdout, which lists the files written, stderr, which carries the page count or warnings, and the
 * files themselves. Output file names, reruns into the same folder, and refused lists or arguments
 * are covered in turn.
 */
#include "card_fixtures.h"
#include "cards/card_file.h"
#include "cli_run.h"
#include "pdf_tools.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;
using velloria::test::CliRun;

namespace {

using test::writeFile;

CliRun cli(const QStringList &arguments)
{
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments);
}

// A card file whose one text is the guest's name, and a guest list beside it.
struct MergeFiles {
    QTemporaryDir dir;
    // Declared after dir, so dir is constructed first and these paths can be built from it.
    QString card = dir.filePath(u"card.velloria"_s);
    QString guests = dir.filePath(u"guests.csv"_s);

    // The default text is the merge field for the Name column, so each guest's name lands on their
    // card.
    explicit MergeFiles(const QByteArray &list, const QString &text = u"{{Name}}"_s)
    {
        CardDocument document;
        document.id = u"merge"_s;
        document.title = u"Party"_s;
        document.card = test::captionCard(text, Qt::darkBlue);
        writeFile(card, CardFile::encode(document));
        writeFile(guests, list);
    }
};

// A header row and five guests; Table is a column the card never uses.
const QByteArray FiveGuests = "Name,Table\nAmelia,1\nBruno,2\nChiara,3\nDaria,4\nEmil,5\n";

TEST(MergeCommand, FiveGuestsMakeAFivePagePdf)
{
    MergeFiles files(FiveGuests);
    const QString pdf = files.dir.filePath(u"Guests.pdf"_s);
    const CliRun run = cli({u"merge"_s, u"--card"_s, files.card, u"--guests"_s, files.guests,
                            u"--format"_s, u"pdf"_s, u"--out"_s, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, pdf + u'\n');
    EXPECT_EQ(run.err, u"5 pages\n"_s);
    // One card-sized page per guest.
    EXPECT_EQ(test::pdfPageSizes(pdf), QList<QSizeF>(5, QSizeF(375, 530.25)));
    const QStringList names{u"Amelia"_s, u"Bruno"_s, u"Chiara"_s, u"Daria"_s, u"Emil"_s};
    // Pages count from 1, so page n holds the guest at index n - 1.
    for (int page = 1; page <= 5; ++page)
        EXPECT_TRUE(test::pdfPageText(pdf, page).contains(names.at(page - 1))) << page;
}

// Names that would leave the folder or hide the file do neither; a second run adds files beside
// the first ones; an overfull text is a warning, not a failure.
TEST(MergeCommand, PicturesAreNamedSafelyAndNeverOverwritten)
{
    const QString overlong(1000, u'W');
    // One list holds a name with a parent-folder slash, one with a leading dot, and one 1000
    // letters long.
    MergeFiles files("Name\n../up\n.dot\n" + overlong.toUtf8() + "\n");
    const QString folder = files.dir.filePath(u"out"_s);
    const QStringList arguments{u"merge"_s,  u"--template"_s, u"Birthday"_s, u"1"_s,
                                u"--guests"_s, files.guests,  u"--format"_s, u"png"_s,
                                u"--out"_s,    folder};
    // The shipped template has no field, so every guest gets the same card.
    const CliRun first = cli(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QDir out(folder);
    // In ../up the leading dot and the slash become underscores, and .dot loses its dot the same
    // way; the long name is cut to 100 letters; every file gets a three-digit, 1-based prefix.
    EXPECT_EQ(first.out, out.filePath(u"001-_._up.png"_s) + u'\n'
                             + out.filePath(u"002-_dot.png"_s) + u'\n'
                             + out.filePath(u"003-"_s + QString(100, u'W') + u".png"_s) + u'\n');
    const CliRun second = cli(arguments);
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // A name already taken gets " (2)" before the extension instead of being overwritten.
    EXPECT_TRUE(second.out.startsWith(out.filePath(u"001-_._up (2).png"_s) + u'\n'));
    // Three files from each run; Hidden is included so a file that had kept its leading dot would
    // still be counted.
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden).size(), 6);

    // On the card whose text is the name, the 1000-letter name overflows its frame; the run still
    // succeeds, and stderr names the guest by 1-based position and full name.
    const CliRun overfull = cli({u"merge"_s, u"--card"_s, files.card, u"--guests"_s, files.guests,
                                 u"--format"_s, u"jpg"_s, u"--quality"_s, u"high"_s, u"--out"_s,
                                 files.dir.filePath(u"jpg"_s)});
    ASSERT_EQ(overfull.exitCode, 0) << overfull.err.toStdString();
    EXPECT_EQ(overfull.err, u"guest 3 ("_s + overlong + u"): a text does not fit its frame\n"_s);
}

TEST(MergeCommand, RefusedListsAndUsage)
{
    // Each list runs with a valid set of arguments plus the extras; exit 1 means the list was
    // refused, exit 2 wrong usage, and err is matched as a prefix.
    const struct {
        QByteArray list;
        QStringList extra;
        int exitCode;
        QString err;
    } cases[] = {
        {"Table\n1\n", {}, 1, u"velloria-cli: The guest list has no column for: Name.\n"_s},
        {"Name\n\"Amelia\n", {}, 1, u"velloria-cli: line 2, column "_s},
        {FiveGuests, {u"--quality"_s, u"best"_s}, 2, u"usage: velloria-cli merge "_s},
        {FiveGuests, {u"--template"_s, u"Birthday"_s, u"1"_s}, 2, u"usage: velloria-cli merge "_s},
        {FiveGuests, {u"extra"_s}, 2, u"usage: velloria-cli merge "_s},
    };
    for (const auto &c : cases) {
        MergeFiles files(c.list);
        const QString pdf = files.dir.filePath(u"Guests.pdf"_s);
        const CliRun run = cli(QStringList{u"merge"_s, u"--card"_s, files.card, u"--guests"_s,
                                           files.guests, u"--format"_s, u"pdf"_s, u"--out"_s, pdf}
                               + c.extra);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.list.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        // Each refusal is exactly one line, with nothing on stdout and no PDF left behind.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    // Without --guests the command is wrong usage.
    const CliRun noGuests = cli({u"merge"_s, u"--template"_s, u"Birthday"_s, u"1"_s, u"--format"_s,
                                 u"png"_s, u"--out"_s, u"x"_s});
    EXPECT_EQ(noGuests.exitCode, 2);
}

} // namespace
