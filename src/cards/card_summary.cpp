/*
 * Builds the list entry of a card file without decoding its pictures. read loads the file through
 * RegularFile within CardFile::MaxBytes, refuses links, records a FileStamp of what it found, and
 * passes the bytes to decode, which takes only the heading from CardFileDecoder. writeOrigin
 * writes an origin in the form a card file stores it.
 */
#include "card_summary.h"

#include "cards/card_file.h"
#include "cards/card_file_decoder.h"
#include "cards/card_file_messages.h"
#include "platform/json/json_writer.h"
#include "platform/system/regular_file.h"

namespace velloria {

using Messages = CardFileMessages;

Result<CardEntry> CardSummary::decode(QByteArrayView bytes)
{
    // Only the heading is decoded, and a heading error is returned unchanged.
    const Result<CardDocument> heading = CardFileDecoder::heading(bytes);
    if (!heading)
        return heading.error();
    return CardEntry{QString(), heading->title, heading->modified, heading->origin, QString()};
}

Result<CardEntry> CardSummary::read(const QString &path, std::optional<FileStamp> &stamp)
{
    // Cleared first, so a file that cannot be opened or is not regular leaves no stamp from an
    // earlier call.
    stamp.reset();
    const RegularFile::Read file = RegularFile::read(path, CardFile::MaxBytes,
                                                     RegularFile::Links::Refuse);
    // A stamp is taken whenever the file's status was read: on success, and also when the file is
    // too large or its read failed. A caller can then tell whether that same failing file has
    // changed since.
    if (file.failure != RegularFile::Failure::CannotOpen
        && file.failure != RegularFile::Failure::NotRegular)
        stamp = FileStamp::of(file.info);
    switch (file.failure) {
    case RegularFile::Failure::None:
        return decode(file.bytes);
    case RegularFile::Failure::CannotOpen:
        return Error{Messages::cannotOpen(path)};
    case RegularFile::Failure::NotRegular:
        return Error{Messages::notRegularFile(path)};
    case RegularFile::Failure::TooLarge:
        return Error{Messages::tooLarge()};
    // CannotRead, and any failure value not listed here, ends at the read error below.
    case RegularFile::Failure::CannotRead:
        break;
    }
    return Error{Messages::cannotRead(path)};
}

void CardSummary::writeOrigin(JsonWriter &json, const CardOrigin &origin)
{
    // The keys written here are what a card file holds, so renaming one changes the file format.
    switch (origin.kind) {
    case CardOrigin::Kind::None:
        json.writeNull();
        return;
    case CardOrigin::Kind::Template:
        json.beginObject();
        json.key(u"kind");
        json.writeString(u"template");
        json.key(u"category");
        json.writeString(origin.category);
        json.key(u"parentCategory");
        json.writeString(origin.parentCategory);
        json.key(u"number");
        json.writeInteger(origin.number);
        json.endObject();
        return;
    case CardOrigin::Kind::Picture:
        json.beginObject();
        json.key(u"kind");
        json.writeString(u"picture");
        json.key(u"address");
        json.writeString(origin.pictureAddress);
        json.endObject();
        return;
    }
}

} // namespace velloria
