#pragma once

#include "cards/card_store.h"
#include "cards/file_stamp.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace velloria {

// What the cards folder last knew about its files (`.index.json` in the folder): for each card
// file, its stamp and the entry read from it, so that a list reads again only the files that
// changed since. A missing or unreadable index is an empty one: it is a cache, rebuilt from the
// card files.
class CardIndex {
public:
    // A card file as last read: its entry, or nothing for a file that does not decode, so that a
    // bad file is not read again until it changes.
    struct Record {
        FileStamp stamp;
        std::optional<CardEntry> entry;
    };

    static constexpr QLatin1StringView FileName{".index.json"};
    // An index larger than this is not read (it holds a few hundred bytes a card).
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    explicit CardIndex(QString folder);

    // Reads the index file; records that do not read are dropped.
    void load();
    // Writes the index file when a record changed since load().
    std::optional<Error> saveIfChanged();

    const Record *find(const QString &id) const;
    void put(const QString &id, const Record &record);
    void erase(const QString &id);
    // Drops the records of the ids that are not in `present`.
    void keepOnly(const QSet<QString> &present);

private:
    QString m_folder;
    QHash<QString, Record> m_records;
    bool m_changed = false;
};

} // namespace velloria
