/*
 * Checks MergeWriter's two outputs: one PDF with a page per guest, and one picture file per guest,
 * both built from a caption card filled from a guest list with a single Name column. Each writing
 * test builds its cards through guestCards and runs a writer with a ProgressLog callback. That
 * callback records every count it is given and can cancel at a chosen count. The test then
 * inspects the folder through entries and contents. The tests expect a cancelled run or a refused
 * target to leave earlier files untouched, progress to arrive on the calling thread, and overfull
 * text to be reported by row. fileName is checked on its own, with no writing.
 */
#include "merge/merge_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "card_fixtures.h"
#include "pdf_tools.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velloria {
namespace {

using test::writeFile;

// The picture tests expect 1125 x 1591 pixels, which is this size times three: 375 x 3 = 1125, and
// 530.25 x 3 = 1590.75, which rounds to 1591.
const QSizeF CardSize(375, 530.25);

// Far too long for its 300 x 80 frame at any size.
const QString Overlong = QString(400, u'W');

// Merges one card per name into a black caption card whose only text is the {{Name}} placeholder.
// EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only work in functions
// that return void.
GuestCards guestCards(const QStringList &names)
{
    // The header row holds the one column name, and the row list starts empty and is filled below.
    GuestList list{{QStringLiteral("Name")}, {}};
    for (const QString &name : names)
        list.rows.append({name});
    Result<GuestCards> cards =
        GuestCards::make(test::captionCard(QStringLiteral("{{Name}}"), Qt::black), list);
    EXPECT_TRUE(cards.ok());
    return std::move(cards).value();
}

// The fourth guest, at index 3, is Overlong. The PDF test therefore expects one overfull entry for
// that row and skips reading its page text.
const QStringList Five{QStringLiteral("Amelia"), QStringLiteral("Bruno"), QStringLiteral("Chiara"),
                       Overlong, QStringLiteral("Emil")};

// What a run reported, and on which thread.
struct ProgressLog {
    // Every count passed to the callback, in the order of the calls.
    QList<qsizetype> done;
    // Becomes true as soon as any call comes from a thread other than the one that built the
    // callback.
    bool elsewhere = false;
    // The count at which the callback returns false to cancel the run. The value -1 never matches
    // a count, so by default a run goes to its end.
    qsizetype stopAt = -1;

    // The caller thread is captured here, so callback() must be called on the thread that starts
    // the run. The lambda holds this, so the log must outlive the run.
    MergeWriter::Progress callback()
    {
        QThread *caller = QThread::currentThread();
        return [this, caller](qsizetype count, qsizetype total) {
            EXPECT_EQ(total, 5);
            done.append(count);
            elsewhere = elsewhere || QThread::currentThread() != caller;
            // Returning false at the stopAt count asks the writer to stop. With stopAt set to 2,
            // done ends as {1, 2}.
            return count != stopAt;
        };
    }
};

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, sorted by name. A leftover temporary file or dot
    // file from a run therefore breaks the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which fails any content comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each expected name has the same shape: the row padded to at least three digits, a hyphen, the
// trimmed guest name, and the extension. In the name, slashes, reserved characters, control
// characters, a leading dot and the direction override each become '_'. A blank name drops the
// hyphen, as in 003.png. In the emoji case, 99 x's plus a surrogate pair make 101 UTF-16 units,
// and cutting at 100 would split the pair, so the whole character goes. In the last case, 66
// characters of three UTF-8 bytes each make 198 bytes, well short of 100 characters.
TEST(MergeWriterTest, FileNames)
{
    const struct {
        qsizetype row;
        QString guest;
        QString expected;
    } cases[] = {
        {7, QStringLiteral("Maria & Tom"), QStringLiteral("007-Maria & Tom.png")},
        {1, QStringLiteral("  Ann  "), QStringLiteral("001-Ann.png")},
        {12, QStringLiteral("../etc/passwd"), QStringLiteral("012-_._etc_passwd.png")},
        {1, QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("001-a_b_c_d_e_f_g_h_i.png")},
        {1, QStringLiteral(".hidden"), QStringLiteral("001-_hidden.png")},
        {1, QStringLiteral("tab\there\nnew\x7f"), QStringLiteral("001-tab_here_new_.png")},
        {1, QStringLiteral("Eve\u202Egnp.exe"), QStringLiteral("001-Eve_gnp.exe.png")},
        {3, QString(), QStringLiteral("003.png")},
        {3, QStringLiteral("   "), QStringLiteral("003.png")},
        {1234, QStringLiteral("Zoë"), QStringLiteral("1234-Zoë.png")},
        {1, QString(150, u'x'), QStringLiteral("001-") + QString(100, u'x') + QStringLiteral(".png")},
        // A character outside the basic plane is kept or cut whole.
        {1, QString(99, u'x') + QStringLiteral("\U0001F389"),
         QStringLiteral("001-") + QString(99, u'x') + QStringLiteral(".png")},
        // Cut by its bytes too, so the name stays within what file systems allow.
        {1, QString(100, u'\u4E2D'),
         QStringLiteral("001-") + QString(66, u'\u4E2D') + QStringLiteral(".png")},
    };
    // The guest name is streamed with any failure, so the failing case is named.
    for (const auto &c : cases)
        EXPECT_EQ(MergeWriter::fileName(c.row, c.guest, QStringLiteral("png")), c.expected)
            << c.guest.toStdString();
}

TEST(MergeWriterTest, PdfHasOnePageAGuestAtTheExactSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Guests.pdf"));
    ProgressLog log;
    const Result<MergeWriter::Outcome> outcome =
        MergeWriter::writePdf(guestCards(Five), path, log.callback());
    ASSERT_TRUE(outcome.ok()) << outcome.error().message.toStdString();
    EXPECT_EQ(outcome->files, QStringList{path});
    EXPECT_EQ(outcome->pages, 5);
    // One Overfull entry is expected, and its first field matches Overlong's index in Five.
    EXPECT_EQ(outcome->overfull, (QList<MergeWriter::Overfull>{{3, 1}}));
    EXPECT_EQ(log.done, (QList<qsizetype>{1, 2, 3, 4, 5}));
    // All progress must be reported on the thread that called writePdf.
    EXPECT_FALSE(log.elsewhere);
    // Only the target remains, so no temporary file may be left beside it.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Guests.pdf")});

    EXPECT_EQ(test::pdfPageSizes(path), QList<QSizeF>(5, CardSize));
    for (int page = 1; page <= 5; ++page) {
        // Page 4 carries Overlong, which does not fit its frame, so its text is not checked.
        if (page != 4) {
            EXPECT_TRUE(test::pdfPageText(path, page).contains(Five.at(page - 1))) << page;
        }
    }
}

// A cancelled run, or one whose target may not be replaced, leaves the folder as it was.
TEST(MergeWriterTest, PdfCancelledOrRefusedLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Guests.pdf"));
    writeFile(path, "an earlier file");
    ProgressLog log;
    // Cancelling at the second count must fail the run and keep the earlier file byte for byte.
    log.stopAt = 2;
    const Result<MergeWriter::Outcome> cancelled =
        MergeWriter::writePdf(guestCards(Five), path, log.callback());
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().message, QStringLiteral("The merge was cancelled."));
    EXPECT_EQ(log.done, (QList<qsizetype>{1, 2}));
    EXPECT_EQ(contents(path), QByteArray("an earlier file"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Guests.pdf")});

    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    // A FIFO stands at the target path. The writer must fail, and the entry must still be a FIFO
    // afterwards, which lstat checks on the entry itself.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(MergeWriter::writePdf(guestCards(Five), fifo).ok());
    struct stat info {};
    ::lstat(QFile::encodeName(fifo).constData(), &info);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries(dir.path()),
              (QStringList{QStringLiteral("Guests.pdf"), QStringLiteral("pipe.pdf")}));
}

// A slash, a leading dot and an empty name give 001-Ann_Bob, 002-_Cleo and 003. The folder
// cards/guests does not exist yet, so the writer has to make both levels.
TEST(MergeWriterTest, PicturesAreNamedByGuestAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cards/guests"));
    const QStringList names{QStringLiteral("Ann/Bob"), QStringLiteral(".Cleo"), QString()};
    const Result<MergeWriter::Outcome> first =
        MergeWriter::writeImages(guestCards(names), FormatType::PNG, QualityType::Low, folder);
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    QStringList firstFiles;
    for (const QString &name : {QStringLiteral("001-Ann_Bob.png"), QStringLiteral("002-_Cleo.png"),
                                QStringLiteral("003.png")})
        firstFiles.append(QDir(folder).filePath(name));
    EXPECT_EQ(first->files, firstFiles);
    const QByteArray firstBytes = contents(firstFiles.first());
    EXPECT_EQ(QImage::fromData(firstBytes, "PNG").size(), QSize(1125, 1591));

    const Result<MergeWriter::Outcome> jpegs =
        MergeWriter::writeImages(guestCards(names), FormatType::JPG, QualityType::High, folder);
    ASSERT_TRUE(jpegs.ok()) << jpegs.error().message.toStdString();
    EXPECT_EQ(QImage::fromData(contents(jpegs->files.first()), "JPG").size(), QSize(1125, 1591));
    const Result<MergeWriter::Outcome> again =
        MergeWriter::writeImages(guestCards(names), FormatType::PNG, QualityType::Low, folder);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->files.first(), QDir(folder).filePath(QStringLiteral("001-Ann_Bob (2).png")));
    EXPECT_EQ(again->files.last(), QDir(folder).filePath(QStringLiteral("003 (2).png")));
    EXPECT_EQ(contents(firstFiles.first()), firstBytes);
    // Three PNGs, three JPGs and three " (2)" PNGs make nine entries.
    EXPECT_EQ(entries(folder).size(), 9);
}

// Cancelling removes what the run wrote, and only that: the person's earlier file stays, and a
// folder the run made goes again.
TEST(MergeWriterTest, CancelledPicturesAreRemoved)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("001-Amelia.png"));
    writeFile(earlier, "kept");
    ProgressLog log;
    // Cancelling at count 3 leaves three pictures written. The first of them cannot use
    // 001-Amelia.png, which is taken, and every one of them must be removed.
    log.stopAt = 3;
    const Result<MergeWriter::Outcome> outcome = MergeWriter::writeImages(
        guestCards(Five), FormatType::PNG, QualityType::Low, dir.path(), log.callback());
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(log.done, (QList<qsizetype>{1, 2, 3}));
    EXPECT_FALSE(log.elsewhere);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("001-Amelia.png")});
    EXPECT_EQ(contents(earlier), QByteArray("kept"));

    // This folder does not exist before the run. Cancelling at the first count must remove the
    // folder the run made, not only its files.
    const QString made = dir.filePath(QStringLiteral("new"));
    ProgressLog first;
    first.stopAt = 1;
    EXPECT_FALSE(MergeWriter::writeImages(guestCards(Five), FormatType::JPG, QualityType::Low, made,
                                          first.callback())
                     .ok());
    EXPECT_FALSE(QFileInfo::exists(made));
}

} // namespace
} // namespace velloria
