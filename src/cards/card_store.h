#pragma once

#include "cards/card_document.h"
#include "platform/system/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace velloria {

// One card of the cards folder as lists show it, without its pictures.
struct CardEntry {
    QString id;
    QString title;
    QDateTime modified;
    CardOrigin origin;
    QString file; // absolute path of `<id>.velloria`
};

// The cards folder (`Cards/` in the app data folder): one `<id>.velloria` file a card. Writes are
// atomic (a temporary file beside the card, then a rename); temporaries a killed writer left
// behind are removed when the store is opened. Safe to use from one thread at a time; the
// autosaver and the lists use their own instances over the same folder.
class CardStore {
public:
    static constexpr QLatin1StringView Suffix{".velloria"};

    explicit CardStore(QString folder);

    QString folder() const { return m_folder; }
    QString pathFor(const QString &id) const;
    // A fresh id: time-ordered, unique in the folder, safe in a file name.
    QString newId() const;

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
    QString m_folder;
};

} // namespace velloria
