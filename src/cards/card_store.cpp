/*
 * Manages the cards folder as a set of `<id>.velloria` files, with each file's name as its card's
 * id. list() pairs a directory scan with a CardIndex cache: it rereads only the files whose stamp
 * differs from the cached one, then saves the cache. Ids are checked with isValidId before a path
 * is built from them. Decoding and encoding go through CardFile, and writes go through AtomicFile.
 * The constructor sweeps old temporaries, and the times the store sets come from the optional
 * Clock, cut to milliseconds.
 */
#include "card_store.h"

#include "cards/card_file.h"
#include "cards/card_index.h"
#include "cards/card_summary.h"
#include "cards/file_stamp.h"
#include "platform/system/atomic_file.h"
#include "platform/system/clock.h"
#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace velloria {

namespace {

// A writer killed mid-save leaves its temporary behind; a live writer's is younger than this.
constexpr qint64 StaleTemporarySeconds = 60;

// Cuts the time to whole milliseconds in UTC; finer digits are lost through toMSecsSinceEpoch.
QDateTime toMilliseconds(const QDateTime &time)
{
    return QDateTime::fromMSecsSinceEpoch(time.toMSecsSinceEpoch(), Qt::UTC);
}

// The same text covers a malformed id and a well-formed id with no file, so callers cannot tell
// the two apart.
Error unknownId(const QString &id)
{
    return Error{QCoreApplication::translate("CardStore", "\"%1\" is not the id of a card").arg(id)};
}

} // namespace

// The folder is made absolute and cleaned once, so pathFor and idInFolder work from one spelling
// of it. Stale temporaries are swept before any list or save.
CardStore::CardStore(QString folder, const Clock *clock)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath())), m_clock(clock)
{
    removeStaleTemporaries();
}

QString CardStore::folderIn(const Paths &paths)
{
    return paths.appDataDir() + QStringLiteral("/Cards");
}

QString CardStore::pathFor(const QString &id) const
{
    return m_folder + QLatin1Char('/') + id + Suffix;
}

QString CardStore::newId() const
{
    // The stem "yyyyMMdd-HHmmss-" is 16 characters, and six hex digits make 22 in all. Ids
    // therefore sort by creation time to the second, using the wall clock, not m_clock.
    const QString stem = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-"));
    for (;;) {
        // Draws from 0 to 0xFFFFFF, padded to six hex digits: 0xab gives "0000ab". The loop draws
        // again only when that file already exists, and it has no retry limit.
        const quint32 random = QRandomGenerator::global()->bounded(0x1000000u);
        const QString id = stem + QStringLiteral("%1").arg(random, 6, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(pathFor(id)))
            return id;
    }
}

// Empty or over-long ids fail before the character scan. The scan rejects anything outside ASCII
// letters, digits and '-', including '.', '/' and '\\'.
bool CardStore::isValidId(const QString &id)
{
    if (id.isEmpty() || id.size() > MaxIdLength)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'-';
    });
}

QList<CardEntry> CardStore::list() const
{
    // A fresh index is loaded on each call, so saves made by other instances over the same folder
    // are seen.
    CardIndex index(m_folder);
    index.load();
    // QDir::System keeps entries such as broken links in the listing; ofRegularFile then decides
    // which ones are cards.
    const QStringList names = QDir(m_folder).entryList(
        {QStringLiteral("*") + Suffix}, QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    QList<CardEntry> entries;
    QSet<QString> present;
    for (const QString &name : names) {
        const QString id = name.chopped(Suffix.size());
        if (!isValidId(id))
            continue;
        const QString path = pathFor(id);
        const std::optional<FileStamp> stamp = FileStamp::ofRegularFile(path);
        if (!stamp)
            continue;
        present.insert(id);
        const CardIndex::Record *known = index.find(id);
        // A file is reread only when it is new to the index or its stamp differs. A file that
        // failed to decode stays cached with no entry and is skipped until its stamp changes.
        if (!known || known->stamp != *stamp) {
            std::optional<FileStamp> readStamp;
            Result<CardEntry> entry = CardSummary::read(path, readStamp);
            // Without a stamp from read, nothing is cached and the file is left out of this list.
            if (!readStamp)
                continue;
            index.put(id, {*readStamp, entry ? std::optional(std::move(entry).value())
                                             : std::nullopt});
            known = index.find(id);
        }
        if (!known->entry)
            continue;
        CardEntry entry = *known->entry;
        entry.id = id;
        entry.file = path;
        entries.append(std::move(entry));
    }
    // Ids no longer in the folder lose their records, and the index is written only if something
    // changed.
    index.keepOnly(present);
    // A list that cannot keep its index is still right; the next one reads the files again.
    index.saveIfChanged();
    // Newest modified time first. Equal times fall back to the id in descending order; for ids
    // from newId, that puts the later-created card first.
    std::stable_sort(entries.begin(), entries.end(), [](const CardEntry &a, const CardEntry &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.id > b.id;
    });
    return entries;
}

Result<CardDocument> CardStore::load(const QString &id) const
{
    if (!isValidId(id))
        return unknownId(id);
    const QString path = pathFor(id);
    // As in the list: a link in a card's place is not followed out of the folder.
    if (QFileInfo(path).exists() && !FileStamp::ofRegularFile(path))
        return Error{QStringLiteral("%1 is not a regular file").arg(path)};
    Result<CardDocument> document = CardFile::read(path);
    if (!document)
        return document;
    // The file's name is the card's id, also for a file copied in under another name.
    CardDocument kept = std::move(document).value();
    kept.id = id;
    return kept;
}

std::optional<Error> CardStore::save(const CardDocument &document, EncodedPictures *cache)
{
    if (!isValidId(document.id))
        return unknownId(document.id);
    // The folder is created on the first save. Before that, a list over the missing folder is
    // simply empty.
    if (!QDir().mkpath(m_folder))
        return Error{QStringLiteral("%1: the folder cannot be created").arg(m_folder)};
    return AtomicFile::write(pathFor(document.id), CardFile::encode(document, cache));
}

std::optional<Error> CardStore::rename(const QString &id, const QString &title)
{
    // Titles of only whitespace are refused, and the stored title is the trimmed one.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return Error{QCoreApplication::translate("CardStore", "A card needs a title")};
    Result<CardDocument> document = load(id);
    if (!document)
        return document.error();
    CardDocument renamed = std::move(document).value();
    renamed.title = trimmed;
    // Only modified changes; created keeps its earlier value.
    renamed.modified = now();
    return save(renamed);
}

Result<CardEntry> CardStore::duplicate(const QString &id)
{
    Result<CardDocument> document = load(id);
    if (!document)
        return document.error();
    CardDocument copy = std::move(document).value();
    copy.title += QStringLiteral(" copy");
    // created and modified get the same now(), and saveAsNew gives the copy a new id.
    const QDateTime time = now();
    copy.created = time;
    return saveAsNew(std::move(copy), time);
}

std::optional<Error> CardStore::remove(const QString &id)
{
    if (!isValidId(id))
        return unknownId(id);
    const QString path = pathFor(id);
    if (!FileStamp::ofRegularFile(path))
        return unknownId(id);
    QFile file(path);
    if (!file.remove())
        return Error{QStringLiteral("%1: %2").arg(path, file.errorString())};
    CardIndex index(m_folder);
    index.load();
    index.erase(id);
    index.saveIfChanged();
    return std::nullopt;
}

Result<CardEntry> CardStore::import(const QString &path)
{
    // A path inside this folder whose card is already listed returns that entry without copying. A
    // card there that does not decode falls through to CardFile::read and returns its error.
    if (const std::optional<QString> id = idInFolder(path)) {
        const QList<CardEntry> entries = list();
        const auto known = std::find_if(entries.begin(), entries.end(),
                                        [&](const CardEntry &entry) { return entry.id == *id; });
        if (known != entries.end())
            return *known;
    }
    Result<CardDocument> document = CardFile::read(path);
    if (!document)
        return document.error();
    CardDocument copy = std::move(document).value();
    const QDateTime time = now();
    // An imported card keeps its own creation time if it has one, and modified is set to now.
    if (!copy.created.isValid())
        copy.created = time;
    return saveAsNew(std::move(copy), time);
}

QDateTime CardStore::now() const
{
    return toMilliseconds(m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc());
}

std::optional<QString> CardStore::idInFolder(const QString &path) const
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (!name.endsWith(Suffix))
        return std::nullopt;
    const QString id = name.chopped(Suffix.size());
    if (!isValidId(id))
        return std::nullopt;
    // Canonical paths resolve links and ".." on both sides. An empty canonical folder means the
    // folder does not exist, and then no path counts as inside it.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(file.absolutePath()).canonicalFilePath() != folder)
        return std::nullopt;
    return id;
}

Result<CardEntry> CardStore::saveAsNew(CardDocument document, const QDateTime &modified)
{
    // newId picks an id with no file yet, so the copy does not replace the card it came from. The
    // returned entry carries the same fields list() would show.
    document.id = newId();
    document.modified = modified;
    if (std::optional<Error> error = save(document))
        return *error;
    return CardEntry{document.id, document.title, document.modified, document.origin,
                     pathFor(document.id)};
}

void CardStore::removeStaleTemporaries() const
{
    // The patterns match the hidden names ".*.velloria.*" for card temporaries and ".index.json.*"
    // for the index's. Only files older than StaleTemporarySeconds by modification time are
    // removed, so another instance's save in progress keeps its file. Failures to remove are
    // ignored.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-StaleTemporarySeconds);
    const QFileInfoList temporaries = QDir(m_folder).entryInfoList(
        {QStringLiteral(".*") + Suffix + QStringLiteral(".*"), CardIndex::FileName + QStringLiteral(".*")},
        QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &temporary : temporaries) {
        if (temporary.lastModified() < cutoff)
            QFile::remove(temporary.filePath());
    }
}

} // namespace velloria
