/*
 * Serialises a CardDocument to the card file's JSON and reads one back. encode builds a fresh
 * Encoder around one JsonWriter, which walks the document in a fixed key order and embeds each
 * bitmap through EncodedPictures. EncodedPictures returns bytes a picture already carries and
 * otherwise caches PNG output by QImage::cacheKey(). Decoding is handed to CardFileDecoder; read
 * first bounds the file through RegularFile.
 */
#include "card_file.h"

#include "card_color_text.h"
#include "card_file_decoder.h"
#include "card_file_messages.h"
#include "card_summary.h"
#include "platform/json/json_writer.h"
#include "platform/system/regular_file.h"

#include <QBuffer>
#include <QImageWriter>

namespace velloria {

namespace {

// The cache forgets everything once it holds this much, so a long editing session that replaces
// its pictures keeps no more than a few cards' worth.
constexpr qsizetype MaxCachedBytes = 256 * 1024 * 1024;

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so a bitmap without stored bytes is kept exactly.
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

QString timeText(const QDateTime &time)
{
    // Converting to UTC makes the text end with "Z"; the decoder refuses times written without an
    // offset.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QStringView contentModeName(ContentMode mode)
{
    switch (mode) {
    case ContentMode::ScaleToFill:
        return u"scaleToFill";
    case ContentMode::AspectFill:
        return u"aspectFill";
    case ContentMode::AspectFit:
        return u"aspectFit";
    }
    // Reached only for a value outside the three listed modes, which is then written as the
    // default mode.
    return u"scaleToFill";
}

// Writes one card document; numbers that JSON cannot hold (infinities, NaN) become null, which the
// decoder refuses, so such a card is never read back as something else.
class Encoder {
public:
    explicit Encoder(EncodedPictures *cache) : m_cache(cache) {}

    QByteArray encode(const CardDocument &document)
    {
        m_json.beginObject();
        m_json.key(u"format");
        m_json.writeString(CardFileDecoder::FormatName);
        m_json.key(u"version");
        m_json.writeInteger(CardFile::Version);
        m_json.key(u"id");
        m_json.writeString(document.id);
        m_json.key(u"title");
        m_json.writeString(document.title);
        m_json.key(u"created");
        time(document.created);
        m_json.key(u"modified");
        time(document.modified);
        m_json.key(u"template");
        origin(document.origin);
        const Card &card = document.card;
        m_json.key(u"canvas");
        size(card.canvasSize);
        m_json.key(u"background");
        background(card.background);
        m_json.key(u"elements");
        m_json.beginArray();
        for (const CardElement &e : card.elements)
            element(e);
        m_json.endArray();
        m_json.key(u"lastElementId");
        // Ids are unsigned in the card but read back as non-negative qint64, so anything above
        // INT64_MAX is written as INT64_MAX.
        m_json.writeInteger(qint64(qMin<quint64>(card.lastElementId, quint64(INT64_MAX))));
        m_json.endObject();
        return m_json.text();
    }

private:
    void number(double value)
    {
        // When the writer refuses the value, null is written in its place, and the decoder rejects
        // null for a number.
        if (!m_json.writeDouble(value))
            m_json.writeNull();
    }

    void time(const QDateTime &value)
    {
        if (value.isValid())
            m_json.writeString(timeText(value));
        else
            m_json.writeNull();
    }

    void color(const std::optional<QColor> &value)
    {
        // A missing or invalid colour is written as null, which the decoder reads back as no
        // colour.
        if (value && value->isValid())
            m_json.writeString(CardColorText::format(*value));
        else
            m_json.writeNull();
    }

    void size(const QSizeF &value)
    {
        m_json.beginObject();
        m_json.key(u"width");
        number(value.width());
        m_json.key(u"height");
        number(value.height());
        m_json.endObject();
    }

    void origin(const CardOrigin &value) { CardSummary::writeOrigin(m_json, value); }

    void picture(const Picture &value)
    {
        if (value.isEmpty()) {
            m_json.writeNull();
            return;
        }
        m_json.beginObject();
        if (!value.artName.isEmpty()) {
            m_json.key(u"art");
            m_json.writeString(value.artName);
        }
        if (!value.bitmap.isNull()) {
            EncodedPictures local;
            // Without a caller's cache, a throwaway one is used, so the encoding path stays the
            // same and nothing is kept between calls.
            const QByteArray bytes = (m_cache ? m_cache : &local)->bytesFor(value);
            m_json.key(u"type");
            // The MIME type is chosen from the bytes themselves, because stored JPEG bytes are
            // embedded as they are and are not re-encoded to PNG.
            m_json.writeString(CardFileDecoder::isJpeg(bytes) ? u"image/jpeg" : u"image/png");
            m_json.key(u"data");
            m_json.writeString(QString::fromLatin1(bytes.toBase64()));
        }
        m_json.key(u"templateRendering");
        m_json.writeBool(value.templateRendering);
        m_json.endObject();
    }

    void background(const CardBackground &value)
    {
        m_json.beginObject();
        m_json.key(u"color");
        color(value.color);
        m_json.key(u"picture");
        picture(value.picture);
        m_json.key(u"contentMode");
        m_json.writeString(contentModeName(value.contentMode));
        m_json.endObject();
    }

    void element(const CardElement &value)
    {
        const bool text = value.kind == CardElement::Kind::Text;
        m_json.beginObject();
        m_json.key(u"id");
        // Clamped for the same reason as lastElementId.
        m_json.writeInteger(qint64(qMin<quint64>(value.id, quint64(INT64_MAX))));
        m_json.key(u"kind");
        m_json.writeString(text ? u"text" : u"image");
        m_json.key(u"size");
        size(value.size);
        m_json.key(u"center");
        m_json.beginObject();
        m_json.key(u"x");
        number(value.center.x());
        m_json.key(u"y");
        number(value.center.y());
        m_json.endObject();
        m_json.key(u"transform");
        const QTransform &t = value.transform;
        m_json.beginArray();
        for (const double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
            number(v);
        m_json.endArray();
        m_json.key(u"opacity");
        number(value.opacity);
        if (text) {
            m_json.key(u"text");
            if (value.text)
                m_json.writeString(*value.text);
            else
                m_json.writeNull();
            m_json.key(u"font");
            if (value.font) {
                m_json.beginObject();
                m_json.key(u"name");
                m_json.writeString(value.font->name);
                m_json.key(u"size");
                number(value.font->pointSize);
                m_json.endObject();
            } else {
                m_json.writeNull();
            }
            m_json.key(u"color");
            color(value.textColor);
            m_json.key(u"alignment");
            // Only centred text exists, and the decoder accepts only "center" here, or no value at
            // all.
            m_json.writeString(u"center");
        } else {
            m_json.key(u"picture");
            picture(value.picture);
            m_json.key(u"contentMode");
            m_json.writeString(contentModeName(value.contentMode));
            m_json.key(u"tint");
            color(value.tintColor);
            m_json.key(u"tintImageColor");
            color(value.tintImageColor);
        }
        m_json.endObject();
    }

    JsonWriter m_json;
    EncodedPictures *m_cache;
};

} // namespace

QByteArray EncodedPictures::bytesFor(const Picture &picture)
{
    // Pictures read from a card file keep their original bytes, so saving the card again embeds
    // those bytes without re-encoding or caching them.
    if (CardFileDecoder::isPng(picture.encoded) || CardFileDecoder::isJpeg(picture.encoded))
        return picture.encoded;
    // The key follows the QImage's data, so an unchanged bitmap hits the cache on the next save.
    const qint64 key = picture.bitmap.cacheKey();
    const auto found = m_bytes.constFind(key);
    if (found != m_bytes.constEnd())
        return *found;
    QByteArray bytes = pngOf(picture.bitmap);
    // The new entry is counted as well; when the total would pass MaxCachedBytes, the whole cache
    // is dropped before inserting, so one entry beyond the limit can still stay.
    qsizetype held = bytes.size();
    for (const QByteArray &kept : std::as_const(m_bytes))
        held += kept.size();
    if (held > MaxCachedBytes)
        m_bytes.clear();
    m_bytes.insert(key, bytes);
    return bytes;
}

QByteArray CardFile::encode(const CardDocument &document, EncodedPictures *cache)
{
    // A new Encoder for each call, since its writer only appends and must start empty.
    return Encoder(cache).encode(document);
}

Result<CardDocument> CardFile::decode(QByteArrayView bytes)
{
    return CardFileDecoder::decode(bytes);
}

Result<CardDocument> CardFile::read(const QString &path)
{
    const RegularFile::Read file = RegularFile::read(path, MaxBytes);
    switch (file.failure) {
    case RegularFile::Failure::None:
        return decode(file.bytes);
    case RegularFile::Failure::CannotOpen:
        return Error{CardFileMessages::cannotOpen(path)};
    case RegularFile::Failure::NotRegular:
        return Error{CardFileMessages::notRegularFile(path)};
    case RegularFile::Failure::TooLarge:
        return Error{CardFileMessages::tooLarge()};
    case RegularFile::Failure::CannotRead:
        // This case and any value not listed fall through to the generic read error below.
        break;
    }
    return Error{CardFileMessages::cannotRead(path)};
}

} // namespace velloria
