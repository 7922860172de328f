#pragma once

#include "cards/card_store.h"
#include "cards/file_stamp.h"

#include <QByteArrayView>

#include <optional>

namespace velloria {

class JsonWriter;

// What a list shows of a card file, read from the file's top-level keys as the card file decoder
// reads them, but without decoding pictures, which make up nearly all of a card file.
class CardSummary {
public:
    // The entry of a card file's bytes; its id and file are left empty.
    static Result<CardEntry> decode(QByteArrayView bytes);
    // The entry of the regular file at path, and in `stamp` the stamp of what was read, also when
    // it does not decode. A link, FIFO or device is refused without being opened for long.
    static Result<CardEntry> read(const QString &path, std::optional<FileStamp> &stamp);

    // The origin as a card file keeps it (the "template" key: an object, or null);
    // CardFileDecoder::origin reads it back.
    static void writeOrigin(JsonWriter &json, const CardOrigin &origin);
};

} // namespace velloria
