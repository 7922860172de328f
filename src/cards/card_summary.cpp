#include "card_summary.h"

#include "cards/card_file.h"
#include "cards/card_file_decoder.h"
#include "cards/card_file_messages.h"
#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"
#include "platform/system/regular_file.h"


namespace velloria {

namespace {

using Messages = CardFileMessages;

const JsonValue *member(const JsonValue &object, QLatin1StringView key, JsonValue::Kind kind)
{
    const JsonValue *value = object.find(key);
    return value && value->kind() == kind ? value : nullptr;
}

// A time as card files write it, or null; nothing when it is neither.
std::optional<QDateTime> timeOf(const JsonValue &object, QLatin1StringView key)
{
    const JsonValue *value = object.find(key);
    if (!value)
        return std::nullopt;
    if (value->isNull())
        return QDateTime();
    if (value->kind() != JsonValue::Kind::String)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value->toString(), Qt::ISODateWithMs);
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return time.toUTC();
}

Error invalid(QLatin1StringView key)
{
    return Error{Messages::invalid(Messages::theCard(), key)};
}

} // namespace

Result<CardEntry> CardSummary::decode(QByteArrayView bytes)
{
    const Result<JsonValue> root = CardFileDecoder::cardObject(bytes);
    if (!root)
        return root.error();
    const JsonValue *version = member(*root, QLatin1StringView("version"), JsonValue::Kind::Integer);
    if (!version || version->toInteger() < 1)
        return invalid(QLatin1StringView("version"));
    if (version->toInteger() > CardFile::Version)
        return Error{Messages::newerVersion(version->toInteger())};
    const JsonValue *title = member(*root, QLatin1StringView("title"), JsonValue::Kind::String);
    if (!title)
        return invalid(QLatin1StringView("title"));
    const std::optional<QDateTime> modified = timeOf(*root, QLatin1StringView("modified"));
    if (!modified)
        return invalid(QLatin1StringView("modified"));
    const JsonValue *originValue = root->find(QLatin1StringView("template"));
    Result<CardOrigin> origin = originValue ? readOrigin(*originValue) : CardOrigin();
    if (!origin)
        return origin.error();
    return CardEntry{QString(), title->toString(), *modified, *origin, QString()};
}

Result<CardEntry> CardSummary::read(const QString &path, std::optional<FileStamp> &stamp)
{
    stamp.reset();
    const RegularFile::Read file = RegularFile::read(path, CardFile::MaxBytes,
                                                     RegularFile::Links::Refuse);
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
    case RegularFile::Failure::CannotRead:
        break;
    }
    return Error{Messages::cannotRead(path)};
}

void CardSummary::writeOrigin(JsonWriter &json, const CardOrigin &origin)
{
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

Result<CardOrigin> CardSummary::readOrigin(const JsonValue &value)
{
    CardOrigin origin;
    if (value.isNull())
        return origin;
    const Error damaged{Messages::invalid(Messages::theCard(), QLatin1StringView("template"))};
    if (value.kind() != JsonValue::Kind::Object)
        return damaged;
    const JsonValue *kind = member(value, QLatin1StringView("kind"), JsonValue::Kind::String);
    if (kind && kind->toString() == u"template") {
        const JsonValue *category = member(value, QLatin1StringView("category"), JsonValue::Kind::String);
        const JsonValue *parent
            = member(value, QLatin1StringView("parentCategory"), JsonValue::Kind::String);
        const JsonValue *number = member(value, QLatin1StringView("number"), JsonValue::Kind::Integer);
        if (!category || !parent || !number || number->toInteger() < 1)
            return damaged;
        origin.kind = CardOrigin::Kind::Template;
        origin.category = category->toString();
        origin.parentCategory = parent->toString();
        origin.number = number->toInteger();
        return origin;
    }
    if (kind && kind->toString() == u"picture") {
        const JsonValue *address = member(value, QLatin1StringView("address"), JsonValue::Kind::String);
        if (!address)
            return damaged;
        origin.kind = CardOrigin::Kind::Picture;
        origin.pictureAddress = address->toString();
        return origin;
    }
    return damaged;
}

} // namespace velloria
