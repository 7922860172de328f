/*
 * Tests CardStore, which keeps each card as "<id>.velloria" in one folder next to a hidden
 * ".index.json". The fixture saves three cards whose modified times are out of save order, and it
 * uses a FixedClock, so every time set by rename, duplicate or import is known exactly. The tests
 * cover newest-first listing, rename, duplicate, remove, import, id checks, rereading a card
 * changed outside the store, skipping malformed files, cleanup of old temporaries when a store
 * opens, and refusing a FIFO at a card's path.
 */
#include "cards/card_store.h"

#include "card_fixtures.h"
#include "cards/card_file.h"
#include "platform/system/clock.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

using test::writeFile;

QDateTime utc(const char *text)
{
    // Converted to UTC, so comparisons with stored times do not depend on the local time zone.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

class FixedClock : public Clock {
public:
    // Every time stamp the store sets itself equals this instant, so the tests compare against
    // clock.now().
    QDateTime now() const override { return utc("2026-12-20T10:00:00.250Z"); }
};

CardOrigin templateOrigin()
{
    return CardOrigin{CardOrigin::Kind::Template, QStringLiteral("Birthday"),
                      QStringLiteral("Invitation"), 5, QString()};
}

// Every document gets the same created time. Its content is a caption card built from the title,
// so cards differ only in id, title, modified time and origin.
CardDocument document(const QString &id, const QString &title, const char *modified,
                      CardOrigin origin = {})
{
    CardDocument card;
    card.id = id;
    card.title = title;
    card.created = utc("2026-12-01T08:00:00.000Z");
    card.modified = utc(modified);
    card.origin = std::move(origin);
    card.card = test::captionCard(title, QColor(20, 40, 60));
    return card;
}

QStringList idsOf(const QList<CardEntry> &entries)
{
    QStringList ids;
    for (const CardEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

// A cards folder in a temp dir holding three cards saved out of order.
class CardStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved in the order b, c, a, while modified times rank c > b > a, so a newest-first list
        // differs from both save order and id order.
        for (const CardDocument &card :
             {document(QStringLiteral("b"), QStringLiteral("Middle"), "2026-12-10T12:00:00.000Z"),
              document(QStringLiteral("c"), QStringLiteral("Newest"), "2026-12-12T12:00:00.001Z",
                       templateOrigin()),
              document(QStringLiteral("a"), QStringLiteral("Oldest"), "2026-12-02T12:00:00.000Z")})
            ASSERT_EQ(store.save(card), std::nullopt);
    }

    QString folder() const { return m_dir.filePath(QStringLiteral("data/Cards")); }

    QTemporaryDir m_dir;
    FixedClock clock;
    // Declared after m_dir and clock, so both are constructed before the store uses them.
    CardStore store{folder(), &clock};
};

TEST_F(CardStoreTest, ListsNewestFirstAndLoadsWhatWasSaved)
{
    const QList<CardEntry> entries = store.list();
    ASSERT_EQ(idsOf(entries), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(entries[0], (CardEntry{u"c"_s, u"Newest"_s, utc("2026-12-12T12:00:00.001Z"),
                                     templateOrigin(), folder() + u"/c.velloria"_s}));
    EXPECT_EQ(store.load(u"c"_s).value(),
              document(u"c"_s, u"Newest"_s, "2026-12-12T12:00:00.001Z", templateOrigin()));
    // Only cards and the index lie in the folder: no temporary is left behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u".index.json"_s, u"a.velloria"_s, u"b.velloria"_s, u"c.velloria"_s}));
}

TEST_F(CardStoreTest, RenameDuplicateAndRemove)
{
    // Rename trims spaces and the newline, stamps modified with the clock and leaves created
    // unchanged.
    ASSERT_EQ(store.rename(u"a"_s, u"  Party \n"_s), std::nullopt);
    const CardDocument renamed = store.load(u"a"_s).value();
    EXPECT_EQ(renamed.title, u"Party"_s);
    EXPECT_EQ(renamed.modified, clock.now());
    EXPECT_EQ(renamed.created, utc("2026-12-01T08:00:00.000Z"));
    // A title that trims to nothing is refused, and the error carries this message.
    EXPECT_EQ(store.rename(u"a"_s, u" \t "_s)->message, u"A card needs a title"_s);

    // A duplicate gets a fresh valid id, the title with " copy" added, both times set to now, and
    // the same content.
    const Result<CardEntry> copy = store.duplicate(u"c"_s);
    ASSERT_TRUE(copy.ok()) << copy.error().message.toStdString();
    EXPECT_TRUE(CardStore::isValidId(copy->id));
    const CardDocument copied = store.load(copy->id).value();
    EXPECT_EQ(copied.title, u"Newest copy"_s);
    EXPECT_EQ(copied.created, clock.now());
    EXPECT_EQ(copied.modified, clock.now());
    EXPECT_EQ(copied.card, store.load(u"c"_s)->card);

    ASSERT_EQ(store.remove(u"b"_s), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.pathFor(u"b"_s)));
    // The copy and the renamed card share their modified time; the later id goes first.
    EXPECT_EQ(idsOf(store.list()), (QStringList{u"a"_s, copy->id, u"c"_s}));
    // Removing a card that is already gone is reported as an error.
    EXPECT_TRUE(store.remove(u"b"_s).has_value());
}

TEST_F(CardStoreTest, ImportCopiesAFileFromElsewhereOnlyOnce)
{
    const QString outside = m_dir.filePath(u"gift.velloria"_s);
    const QByteArray bytes = CardFile::encode(
        document(u"someone-else"_s, u"Gift"_s, "2025-01-01T00:00:00.000Z"));
    writeFile(outside, bytes);

    // Import gives the card a new id, keeps its title and created time, and sets modified to now.
    // The source file is left byte for byte.
    const Result<CardEntry> imported = store.import(outside);
    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    EXPECT_NE(imported->id, u"someone-else"_s);
    EXPECT_EQ(imported->title, u"Gift"_s);
    EXPECT_EQ(imported->modified, clock.now());
    EXPECT_EQ(store.load(imported->id)->created, utc("2026-12-01T08:00:00.000Z"));
    QFile source(outside);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), bytes);

    // Importing a file that already lies in the folder, even through a "./" path, returns its
    // existing id. Only the gift adds to the count, giving 3 + 1 = 4.
    const Result<CardEntry> again = store.import(QDir(folder()).filePath(u"./a.velloria"_s));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->id, u"a"_s);
    EXPECT_EQ(store.list().size(), 4);
}

TEST_F(CardStoreTest, IdsThatCouldLeaveTheFolderAreRefused)
{
    // Refused ids: empty, path steps, a leading dot as in the index name, a space, and one
    // character over MaxIdLength. Load, remove and save must all fail on each.
    for (const QString &id : {u""_s, u"../a"_s, u"x/../a"_s, u".index"_s, u"a b"_s,
                              QString(CardStore::MaxIdLength + 1, u'a')}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(store.load(id).ok());
        EXPECT_TRUE(store.remove(id).has_value());
        EXPECT_TRUE(store.save(document(id, u"Evil"_s, "2026-12-01T00:00:00.000Z")).has_value());
    }
    // Generated ids always pass isValidId and are 22 characters long.
    const QString id = store.newId();
    EXPECT_TRUE(CardStore::isValidId(id)) << id.toStdString();
    EXPECT_EQ(id.size(), 22);
}

// The index keeps what it read; a card changed behind the store's back is read again, even when
// the change keeps its size and its modification time.
TEST_F(CardStoreTest, ListSeesACardRewrittenBehindItsBack)
{
    // This first list fills the index with what it read from each card.
    ASSERT_EQ(store.list().size(), 3);
    const QString path = store.pathFor(u"b"_s);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // "Mixing" has the same length as "Middle", so the file keeps its size, and utimensat restores
    // the old access and modification times.
    writeFile(path, CardFile::encode(document(u"b"_s, u"Mixing"_s, "2026-12-10T12:00:00.000Z")));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    // A new store over the same folder must still report the new title, so neither size nor
    // modification time is enough to trust the index.
    const QList<CardEntry> entries = CardStore(folder()).list();
    ASSERT_EQ(idsOf(entries), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(entries[1].title, u"Mixing"_s);
}

TEST_F(CardStoreTest, ABadFileIsLeftOutOfTheListAndKept)
{
    // Truncated JSON, a foreign format, version 2, and an unknown template kind: each must be
    // skipped, not deleted.
    const QList<std::pair<QString, QByteArray>> bad = {
        {u"not-json.velloria"_s, "{\"format\": \"velloria-card\""},
        {u"other-format.velloria"_s, R"({"format": "text", "version": 1, "title": "x"})"},
        {u"newer.velloria"_s, R"({"format": "velloria-card", "version": 2, "title": "x", )"
                               R"("modified": null})"},
        {u"bad-template.velloria"_s, R"({"format": "velloria-card", "version": 1, "title": "x", )"
                                      R"("modified": null, "template": {"kind": "cake"}})"},
    };
    for (const auto &[name, bytes] : bad)
        writeFile(QDir(folder()).filePath(name), bytes);
    // A good card under a name that is no id is no card of this folder.
    ASSERT_TRUE(QFile::copy(store.pathFor(u"a"_s), QDir(folder()).filePath(u"my card.velloria"_s)));

    // The second pass runs with the index the first pass wrote, so skipping must hold for both a
    // fresh read and the index.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(idsOf(store.list()), (QStringList{u"c"_s, u"b"_s, u"a"_s})) << pass;
    for (const auto &[name, bytes] : bad)
        EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(name))) << name.toStdString();
}

TEST_F(CardStoreTest, OpeningRemovesStaleTemporariesAndKeepsFreshOnes)
{
    const QString stale = QDir(folder()).filePath(u".a.velloria.Xy12Ab"_s);
    const QString staleIndex = QDir(folder()).filePath(u".index.json.Zz99Qq"_s);
    const QString fresh = QDir(folder()).filePath(u".b.velloria.Cd34Ef"_s);
    for (const QString &path : {stale, staleIndex, fresh})
        writeFile(path, "half a card");
    // Two temporaries are backdated 90 seconds, while the third keeps its current modification
    // time.
    for (const QString &path : {stale, staleIndex}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-90),
                                     QFileDevice::FileModificationTime));
    }

    // Constructing the store is enough to remove the old temporaries, including the index's. The
    // fresh one is kept.
    const CardStore reopened(folder());
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(staleIndex));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(reopened.list().size(), 3);
}

// The test holds the FIFO open for reading and writing, so a store that opened it would not
// block but would be seen writing into it.
TEST_F(CardStoreTest, AFifoAtACardsPathIsRefusedNotReplaced)
{
    const QString path = store.pathFor(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening the FIFO for reading and writing with O_NONBLOCK means it has both ends, and later
    // reads return at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    const std::optional<Error> error = store.save(document(u"fifo"_s, u"Pipe"_s, "2026-12-30T00:00:00.000Z"));
    ASSERT_TRUE(error.has_value());
    // The message gives the path and says the file was left alone.
    EXPECT_EQ(error->message, path + u" is not a regular file; it was left as it is"_s);
    EXPECT_FALSE(store.load(u"fifo"_s).ok());
    EXPECT_TRUE(store.remove(u"fifo"_s).has_value());
    EXPECT_EQ(idsOf(store.list()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));

    struct stat info {};
    // lstat shows the path is still a FIFO, so it was not replaced by a regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    char byte = 0;
    // EAGAIN on an empty FIFO shows the store wrote nothing into it.
    EXPECT_EQ(::read(fd, &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(fd);
    // No temporary is left beside it.
    EXPECT_EQ(QDir(folder()).entryList({u".fifo*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
