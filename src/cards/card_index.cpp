/*
 * Keeps a JSON cache beside the card files that holds each file's stamp and list entry. load()
 * reads the cache whole and saveIfChanged() writes it whole. In between, find, put, erase and
 * keepOnly work on an in-memory hash keyed by card id; the changing calls set a flag, and
 * saveIfChanged writes nothing while it is clear. Reading is lenient: a missing file or a bad
 * header gives an empty index, and each record that does not parse is dropped on its own. Entry
 * origins are checked with CardFileDecoder::origin.
 */
#include "card_index.h"

#include "cards/card_file_decoder.h"
#include "cards/card_summary.h"
#include "platform/json/json_parser.h"
#include "platform/json/json_writer.h"
#include "platform/system/atomic_file.h"

#include <QFile>

namespace velloria {

namespace {

// The loader requires this exact format tag and version; an index with any other version is
// ignored rather than migrated.
constexpr QLatin1StringView Format{"velloria-card-index"};
constexpr qint64 Version = 1;

// Only a JSON integer counts. A number stored as a double or as a string gives nothing, and the
// record that needs it is dropped.
std::optional<qint64> integer(const JsonValue &object, QLatin1StringView key)
{
    const JsonValue *value = object.find(key);
    if (!value || value->kind() != JsonValue::Kind::Integer)
        return std::nullopt;
    return value->toInteger();
}

// Rebuilds a cached entry. The id and file are left empty here because CardStore::list fills them
// from the file name.
std::optional<CardEntry> entryFrom(const JsonValue &value)
{
    if (value.kind() != JsonValue::Kind::Object)
        return std::nullopt;
    const JsonValue *title = value.find(QLatin1StringView("title"));
    const JsonValue *modified = value.find(QLatin1StringView("modified"));
    const JsonValue *origin = value.find(QLatin1StringView("origin"));
    if (!title || title->kind() != JsonValue::Kind::String || !modified || !origin)
        return std::nullopt;
    QDateTime time;
    // A null modified time stays an invalid QDateTime, matching what saveIfChanged writes for an
    // invalid time. A string that does not parse as ISO with milliseconds drops the entry.
    if (!modified->isNull()) {
        if (modified->kind() != JsonValue::Kind::String)
            return std::nullopt;
        time = QDateTime::fromString(modified->toString(), Qt::ISODateWithMs);
        if (!time.isValid())
            return std::nullopt;
    }
    Result<CardOrigin> cardOrigin = CardFileDecoder::origin(*origin);
    if (!cardOrigin)
        return std::nullopt;
    return CardEntry{QString(), title->toString(), time.isValid() ? time.toUTC() : time, *cardOrigin,
                     QString()};
}

// A record needs all four stamp integers and an entry key. A null entry is kept as the record of a
// file that did not decode; an entry that is present but malformed drops the whole record.
std::optional<CardIndex::Record> recordFrom(const JsonValue &value)
{
    if (value.kind() != JsonValue::Kind::Object)
        return std::nullopt;
    const std::optional<qint64> size = integer(value, QLatin1StringView("size"));
    const std::optional<qint64> modifiedNs = integer(value, QLatin1StringView("modifiedNs"));
    const std::optional<qint64> changedNs = integer(value, QLatin1StringView("changedNs"));
    const std::optional<qint64> inode = integer(value, QLatin1StringView("inode"));
    const JsonValue *entry = value.find(QLatin1StringView("entry"));
    if (!size || !modifiedNs || !changedNs || !inode || !entry)
        return std::nullopt;
    // The inode is kept as a signed JSON integer and cast back to quint64. saveIfChanged casts the
    // other way, so values above the signed range come back with the same bit pattern.
    CardIndex::Record record{FileStamp{*size, *modifiedNs, *changedNs, quint64(*inode)}, {}};
    if (entry->isNull())
        return record;
    record.entry = entryFrom(*entry);
    if (!record.entry)
        return std::nullopt;
    return record;
}

} // namespace

CardIndex::CardIndex(QString folder) : m_folder(std::move(folder)) {}

// Starts from an empty, unchanged index, so every early return below leaves a usable empty cache.
void CardIndex::load()
{
    m_records.clear();
    m_changed = false;
    const QString path = m_folder + QLatin1Char('/') + FileName;
    // A missing index, or a path ofRegularFile refuses, counts as no index. A file over MaxBytes
    // is skipped before any read.
    const std::optional<FileStamp> stamp = FileStamp::ofRegularFile(path);
    if (!stamp || stamp->size > MaxBytes)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // read(MaxBytes) also caps the read, in case the file grew after it was stamped.
    const Result<JsonValue> root = JsonParser::parse(file.read(MaxBytes));
    if (!root || root->kind() != JsonValue::Kind::Object)
        return;
    const JsonValue *format = root->find(QLatin1StringView("format"));
    if (!format || format->kind() != JsonValue::Kind::String || format->toString() != Format
        || integer(*root, QLatin1StringView("version")) != Version)
        return;
    const JsonValue *cards = root->find(QLatin1StringView("cards"));
    if (!cards || cards->kind() != JsonValue::Kind::Object)
        return;
    for (const JsonValue::Member &member : cards->toObject()) {
        if (std::optional<Record> record = recordFrom(member.second))
            m_records.insert(member.first, std::move(*record));
    }
}

// Rewrites the whole index rather than a difference. m_changed is cleared only after the atomic
// write succeeds, so a failed save is tried again by a later call.
std::optional<Error> CardIndex::saveIfChanged()
{
    if (!m_changed)
        return std::nullopt;
    JsonWriter json;
    json.beginObject();
    json.key(u"format");
    json.writeString(QString(Format));
    json.key(u"version");
    json.writeInteger(Version);
    json.key(u"cards");
    json.beginObject();
    // QHash order is arbitrary, so the key order in the file can differ between saves of the same
    // records.
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        const Record &record = it.value();
        json.key(it.key());
        json.beginObject();
        json.key(u"size");
        json.writeInteger(record.stamp.size);
        json.key(u"modifiedNs");
        json.writeInteger(record.stamp.modifiedNs);
        json.key(u"changedNs");
        json.writeInteger(record.stamp.changedNs);
        json.key(u"inode");
        json.writeInteger(qint64(record.stamp.inode));
        json.key(u"entry");
        if (record.entry) {
            json.beginObject();
            json.key(u"title");
            json.writeString(record.entry->title);
            json.key(u"modified");
            // An invalid time is written as null, which entryFrom reads back as an invalid time.
            if (record.entry->modified.isValid())
                json.writeString(record.entry->modified.toUTC().toString(Qt::ISODateWithMs));
            else
                json.writeNull();
            json.key(u"origin");
            CardSummary::writeOrigin(json, record.entry->origin);
            json.endObject();
        } else {
            json.writeNull();
        }
        json.endObject();
    }
    json.endObject();
    json.endObject();
    if (std::optional<Error> error = AtomicFile::write(m_folder + QLatin1Char('/') + FileName, json.text()))
        return error;
    m_changed = false;
    return std::nullopt;
}

const CardIndex::Record *CardIndex::find(const QString &id) const
{
    const auto it = m_records.constFind(id);
    return it == m_records.cend() ? nullptr : &it.value();
}

// Marks the index changed on every call, even when the record equals the one stored.
void CardIndex::put(const QString &id, const Record &record)
{
    m_records.insert(id, record);
    m_changed = true;
}

// Erasing an absent id leaves the index unchanged, so nothing is written.
void CardIndex::erase(const QString &id)
{
    if (m_records.remove(id))
        m_changed = true;
}

// Erases in place using the iterator that erase returns. A change is marked only when a record is
// actually removed.
void CardIndex::keepOnly(const QSet<QString> &present)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (present.contains(it.key())) {
            ++it;
        } else {
            it = m_records.erase(it);
            m_changed = true;
        }
    }
}

} // namespace velloria
