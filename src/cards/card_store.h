#pragma once

#include "cards/card_document.h"
#include "platform/system/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace velloria {

class Clock;
class EncodedPictures;
class Paths;

// One card of the cards folder as lists show it, without its pictures.
struct CardEntry {
    QString id;
    QString title;
    QDateTime modified;
    CardOrigin origin;
    QString file; // absolute path of `<id>.velloria`

    friend bool operator==(const CardEntry &, const CardEntry &) = default;
};

// The cards folder (`Cards/` in the app data folder): one `<id>.velloria` file a card. Writes are
// atomic (a temporary file beside the card, then a rename); temporaries a killed writer left
// behind are removed when the store is opened. Safe to use from one thread at a time; the
// autosaver and the lists use their own instances over the same folder.
class CardStore {
public:
    static constexpr QLatin1StringView Suffix{".velloria"};
    // Ids longer than this are not ours (newId() makes 22 characters).
    static constexpr qsizetype MaxIdLength = 64;

    // `clock` gives the times that rename, duplicate and import set; the wall clock when null.
    explicit CardStore(QString folder, const Clock *clock = nullptr);

    // The cards folder of the app's data: `Cards/` in the app data folder.
    static QString folderIn(const Paths &paths);

    QString folder() const { return m_folder; }
    QString pathFor(const QString &id) const;
    // A fresh id: time-ordered, unique in the folder, safe in a file name.
    QString newId() const;
    // Whether an id may name a file: ASCII letters, digits and '-' only, so no id reaches outside
    // the folder or onto a hidden file.
    static bool isValidId(const QString &id);

    // Every card, newest (by modified time) first; files that do not decode are left out.
    QList<CardEntry> list() const;
    Result<CardDocument> load(const QString &id) const;
    // Writes the document to `<id>.velloria` atomically.
    std::optional<Error> save(const CardDocument &document, EncodedPictures *cache = nullptr);
    std::optional<Error> rename(const QString &id, const QString &title);
    // A copy with a new id and " copy" after the title; modified now.
    Result<CardEntry> duplicate(const QString &id);
    std::optional<Error> remove(const QString &id);
    // A card file from elsewhere, decoded and kept as a copy with a new id; the source file is
    // left as it is. A file already in the folder is not copied again: its entry is returned.
    Result<CardEntry> import(const QString &path);

private:
    QDateTime now() const;
    // The id of a path that names a card file of this folder, or nothing.
    std::optional<QString> idInFolder(const QString &path) const;
    // Saves a document under a new id and gives its entry.
    Result<CardEntry> saveAsNew(CardDocument document, const QDateTime &modified);
    void removeStaleTemporaries() const;

    QString m_folder;
    const Clock *m_clock;
};

} // namespace velloria
