/*
 * Reads card JSON strictly into a CardDocument. cardObject bounds the size, parses the bytes and
 * checks the format name. A fresh CardFileDecoder then reads heading, canvas, background and
 * elements in that order, each record through a Fields view that shares the decoder's m_error.
 * Every refusal stores only the first message and returns false up a chain of &&, and the static
 * entry points turn that false into the stored error. Embedded pictures are checked by signature
 * and pixel count before they are decoded.
 */
#include "card_file_decoder.h"

#include "card_color_text.h"
#include "card_file.h"
#include "card_file_messages.h"
#include "platform/json/json_parser.h"
#include "platform/json/json_value.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

#include <cmath>

namespace velloria {

namespace {

using Messages = CardFileMessages;

// The members of one object of the file, read for a subject that the messages name ("element 3").
// Each reader stores the first error and returns false, so a record reads as one chain of &&.
class Fields {
public:
    // The error is held by reference, so a Fields reader and the decoder that owns it record into
    // the same slot, and the first failure anywhere wins.
    Fields(const JsonValue &object, QString subject, std::optional<Error> &error)
        : m_object(object), m_subject(std::move(subject)), m_error(error)
    {
    }

    // The member, or nullptr when it is absent or null.
    const JsonValue *optional(QLatin1StringView key) const
    {
        const JsonValue *value = m_object.find(key);
        // A member set to null counts as absent, so required() reports "missing" for both cases.
        return value && !value->isNull() ? value : nullptr;
    }

    const JsonValue *required(QLatin1StringView key) const
    {
        const JsonValue *value = optional(key);
        if (!value)
            missing(key);
        return value;
    }

    bool missing(QLatin1StringView key) const
    {
        return fail(Messages::missing(m_subject, key));
    }

    bool invalid(QLatin1StringView key) const
    {
        return fail(Messages::invalid(m_subject, key));
    }

    bool fail(const QString &message) const
    {
        // Later failures keep the earlier message, so the error names the first fault in reading
        // order.
        if (!m_error)
            m_error = Error{message};
        return false;
    }

    bool string(QLatin1StringView key, QString &out) const
    {
        const JsonValue *value = required(key);
        if (!value)
            return false;
        if (value->kind() != JsonValue::Kind::String)
            return invalid(key);
        out = value->toString();
        return true;
    }

    bool integer(QLatin1StringView key, qint64 min, qint64 &out) const
    {
        const JsonValue *value = required(key);
        if (!value)
            return false;
        // The value must be a JSON integer; 1.0 and "1" are refused, as is anything below min.
        if (value->kind() != JsonValue::Kind::Integer || value->toInteger() < min)
            return invalid(key);
        out = value->toInteger();
        return true;
    }

    // A JSON number as a double, within [-max, max]; `key` names it in messages. Below zero is
    // its own fault where `nonNegative` asks for it, since a negative size is a common damage.
    bool number(const JsonValue &value, QLatin1StringView key, double max, bool nonNegative,
                double &out) const
    {
        switch (value.kind()) {
        // Both integer and fractional JSON numbers are accepted and widened to double.
        case JsonValue::Kind::Integer:
            out = double(value.toInteger());
            break;
        case JsonValue::Kind::Double:
            out = value.toDouble();
            break;
        case JsonValue::Kind::UnrepresentableNumber:
            // A number the parser could not hold gets its own message instead of a generic
            // "invalid".
            return fail(Messages::numberTooLarge(m_subject, key));
        default:
            return invalid(key);
        }
        // The sign is checked before the range, so a width of -3 reports a negative value rather
        // than an out-of-range one.
        if (nonNegative && out < 0)
            return fail(Messages::negative(m_subject, key));
        if (!std::isfinite(out) || std::fabs(out) > max)
            return invalid(key);
        return true;
    }

    // An object of numbers under `key`, each read with the bounds given.
    bool numbers(QLatin1StringView key, std::initializer_list<QLatin1StringView> names, double max,
                 bool nonNegative, std::initializer_list<double *> out) const
    {
        const JsonValue *value = required(key);
        if (!value)
            return false;
        if (value->kind() != JsonValue::Kind::Object)
            return invalid(key);
        // The names and the output pointers are walked in step, so each caller passes two lists of
        // the same length in the same order.
        auto target = out.begin();
        for (const QLatin1StringView name : names) {
            const JsonValue *member = value->find(name);
            // A member that is missing or null inside the object marks the whole key as invalid,
            // not as missing.
            if (!member || member->isNull())
                return invalid(key);
            if (!number(*member, key, max, nonNegative, **target++))
                return false;
        }
        return true;
    }

    bool size(QLatin1StringView key, double max, QSizeF &out) const
    {
        double width = 0;
        double height = 0;
        // Sizes must be non-negative; a zero side is allowed here, and callers that need an area
        // check for that themselves.
        if (!numbers(key, {QLatin1StringView("width"), QLatin1StringView("height")}, max, true,
                     {&width, &height}))
            return false;
        out = QSizeF(width, height);
        return true;
    }

    bool point(QLatin1StringView key, QPointF &out) const
    {
        double x = 0;
        double y = 0;
        if (!numbers(key, {QLatin1StringView("x"), QLatin1StringView("y")},
                     CardFileDecoder::MaxCoordinate, false, {&x, &y}))
            return false;
        out = QPointF(x, y);
        return true;
    }

    // Six numbers, the affine part; a longer array would carry a projection, which cards do not.
    bool transform(QLatin1StringView key, QTransform &out) const
    {
        const JsonValue *value = required(key);
        if (!value)
            return false;
        // The six numbers are m11, m12, m21, m22, dx and dy, the order the encoder writes.
        if (value->kind() != JsonValue::Kind::Array || value->toArray().size() != 6)
            return invalid(key);
        double m[6];
        for (int i = 0; i < 6; ++i) {
            if (!number(value->toArray()[i], key, CardFileDecoder::MaxCoordinate, false, m[i]))
                return false;
        }
        out = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
        return true;
    }

    bool color(QLatin1StringView key, std::optional<QColor> &out) const
    {
        const JsonValue *value = optional(key);
        if (!value) {
            out.reset();
            // An absent or null colour means no colour at all, which matches what the encoder
            // writes for one.
            return true;
        }
        if (value->kind() != JsonValue::Kind::String)
            return invalid(key);
        out = CardColorText::parse(value->toString());
        // Text in neither of the two hex forms makes the key invalid.
        return out || invalid(key);
    }

    bool contentMode(QLatin1StringView key, ContentMode &out) const
    {
        QString name;
        if (!string(key, name))
            return false;
        if (name == u"scaleToFill")
            out = ContentMode::ScaleToFill;
        else if (name == u"aspectFill")
            out = ContentMode::AspectFill;
        else if (name == u"aspectFit")
            out = ContentMode::AspectFit;
        else
            return invalid(key);
        return true;
    }

    // An ISO 8601 time with its offset ("Z" for UTC), kept in UTC; null is a time not known.
    bool time(QLatin1StringView key, QDateTime &out) const
    {
        const JsonValue *value = m_object.find(key);
        // Unlike required(), null is allowed here but an absent key is not, so a file must still
        // name both times.
        if (!value)
            return missing(key);
        if (value->isNull()) {
            out = QDateTime();
            return true;
        }
        if (value->kind() != JsonValue::Kind::String)
            return invalid(key);
        const QDateTime time = QDateTime::fromString(value->toString(), Qt::ISODateWithMs);
        // Text without an offset parses as local time and is refused, so the same file reads as
        // the same instant on any machine.
        if (!time.isValid() || time.timeSpec() == Qt::LocalTime)
            return invalid(key);
        out = time.toUTC();
        // An offset can carry a time past the years ISO 8601 writes with four digits, and the
        // card would then be written as something it cannot read back.
        const int year = out.date().year();
        return (year >= 1 && year <= 9999) || invalid(key);
    }

private:
    const JsonValue &m_object;
    const QString m_subject;
    std::optional<Error> &m_error;
};

// Turns key literals such as "id"_k into QLatin1StringView for the lookups below.
constexpr QLatin1StringView operator""_k(const char *text, std::size_t size)
{
    return QLatin1StringView(text, qsizetype(size));
}

bool isSafeId(const QString &id)
{
    // The id becomes the file name `<id>.velloria`, so it must stay a single name inside the cards
    // folder: it cannot be empty, "." or "..", a path separator or NUL, or longer than 255 UTF-16
    // units.
    return !id.isEmpty() && id.size() <= 255 && id != u"." && id != u".."
           && !id.contains(u'/') && !id.contains(u'\\') && !id.contains(QChar(0));
}

} // namespace

bool CardFileDecoder::isPng(QByteArrayView bytes)
{
    // Only the leading signature bytes are compared; the rest of the picture is checked when it is
    // decoded.
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool CardFileDecoder::isJpeg(QByteArrayView bytes)
{
    return bytes.startsWith("\xff\xd8\xff");
}

Result<JsonValue> CardFileDecoder::cardObject(QByteArrayView bytes)
{
    // The size is checked before parsing, so an oversized buffer is never parsed at all.
    if (bytes.size() > CardFile::MaxBytes)
        return Error{Messages::tooLarge()};
    Result<JsonValue> root = JsonParser::parse(bytes);
    if (!root)
        return Error{Messages::notJson()};
    if (root->kind() != JsonValue::Kind::Object)
        return Error{Messages::notACard()};
    const JsonValue *format = root->find("format"_k);
    // A JSON object without the right format string is reported as not a card, not as a damaged
    // one.
    if (!format || format->kind() != JsonValue::Kind::String || format->toString() != FormatName)
        return Error{Messages::notACard()};
    return root;
}

// Reads only the heading fields (version, id, title, times and origin); canvas, background and
// elements are left unread.
Result<CardDocument> CardFileDecoder::heading(QByteArrayView bytes)
{
    const Result<JsonValue> root = cardObject(bytes);
    if (!root)
        return root.error();
    CardFileDecoder decoder;
    CardDocument document;
    // A fresh decoder starts with no stored error, so the error returned belongs to this call
    // alone.
    if (!decoder.heading(*root, document))
        return *decoder.m_error;
    return document;
}

Result<CardOrigin> CardFileDecoder::origin(const JsonValue &value)
{
    CardFileDecoder decoder;
    CardOrigin origin;
    if (!decoder.origin(&value, origin))
        return *decoder.m_error;
    return origin;
}

Result<CardDocument> CardFileDecoder::decode(QByteArrayView bytes)
{
    const Result<JsonValue> root = cardObject(bytes);
    if (!root)
        return root.error();
    CardFileDecoder decoder;
    CardDocument document;
    if (!decoder.document(*root, document))
        return *decoder.m_error;
    return document;
}

bool CardFileDecoder::fail(const QString &message)
{
    if (!m_error)
        m_error = Error{message};
    return false;
}

bool CardFileDecoder::heading(const JsonValue &root, CardDocument &out)
{
    const Fields f(root, Messages::theCard(), m_error);
    qint64 version = 0;
    // Version must be an integer of at least 1; an older or equal version is read with the current
    // rules.
    if (!f.integer("version"_k, 1, version))
        return false;
    if (version > CardFile::Version)
        return fail(Messages::newerVersion(version));
    if (!f.string("id"_k, out.id))
        return false;
    if (!isSafeId(out.id))
        return f.invalid("id"_k);
    // The order of this chain sets which fault is reported first.
    return f.string("title"_k, out.title) && f.time("created"_k, out.created)
           && f.time("modified"_k, out.modified) && origin(f.optional("template"_k), out.origin);
}

bool CardFileDecoder::document(const JsonValue &root, CardDocument &out)
{
    const Fields f(root, Messages::theCard(), m_error);
    Card &card = out.card;
    return heading(root, out) && f.size("canvas"_k, MaxCanvasSide, card.canvasSize)
           && (!card.canvasSize.isEmpty() || f.invalid("canvas"_k))
           && background(root, card.background) && elements(root, card);
}

bool CardFileDecoder::origin(const JsonValue *value, CardOrigin &out)
{
    if (!value || value->isNull()) {
        out = CardOrigin();
        return true;
    }
    if (value->kind() != JsonValue::Kind::Object)
        return fail(Messages::invalid(Messages::theCard(), "template"_k));
    const QString subject = Messages::theTemplate();
    const Fields f(*value, subject, m_error);
    QString kind;
    if (!f.string("kind"_k, kind))
        return false;
    if (kind == u"template") {
        // The kind is set before the fields are read; on failure the whole document is dropped
        // anyway.
        out.kind = CardOrigin::Kind::Template;
        return f.string("category"_k, out.category)
               && f.string("parentCategory"_k, out.parentCategory)
               && f.integer("number"_k, 1, out.number);
    }
    if (kind == u"picture") {
        out.kind = CardOrigin::Kind::Picture;
        return f.string("address"_k, out.pictureAddress);
    }
    return f.invalid("kind"_k);
}

bool CardFileDecoder::background(const JsonValue &root, CardBackground &out)
{
    const QString subject = Messages::theBackground();
    const Fields card(root, Messages::theCard(), m_error);
    const JsonValue *value = card.required("background"_k);
    if (!value)
        return false;
    if (value->kind() != JsonValue::Kind::Object)
        return card.invalid("background"_k);
    const Fields f(*value, subject, m_error);
    // The colour and picture may be absent, but contentMode is required.
    return f.color("color"_k, out.color)
           && picture(f.optional("picture"_k), Messages::pictureOf(subject), out.picture)
           && f.contentMode("contentMode"_k, out.contentMode);
}

bool CardFileDecoder::elements(const JsonValue &root, Card &card)
{
    const QString subject = Messages::theCard();
    const Fields f(root, subject, m_error);
    qint64 lastId = 0;
    const JsonValue *list = f.required("elements"_k);
    if (!list)
        return false;
    if (list->kind() != JsonValue::Kind::Array)
        return f.invalid("elements"_k);
    // The element count is capped before anything is reserved or read, so a huge array costs no
    // work per element.
    if (list->toArray().size() > std::size_t(MaxElements))
        return fail(Messages::tooManyElements(MaxElements));
    if (!f.integer("lastElementId"_k, 0, lastId))
        return false;
    card.lastElementId = quint64(lastId);
    QSet<quint64> ids;
    const JsonValue::Array &values = list->toArray();
    card.elements.reserve(qsizetype(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString elementSubject = Messages::element(qsizetype(i));
        CardElement e;
        if (!element(values[i], elementSubject, e))
            return false;
        // Each id must be no greater than lastElementId and appear only once: with lastElementId
        // 4, an element with id 5 is refused, and so is a second element with id 2.
        if (e.id > card.lastElementId)
            return fail(Messages::idAboveLast(elementSubject));
        if (ids.contains(e.id))
            return fail(Messages::repeatedId(elementSubject));
        ids.insert(e.id);
        card.elements.append(std::move(e));
    }
    return true;
}

bool CardFileDecoder::element(const JsonValue &value, const QString &subject, CardElement &out)
{
    if (value.kind() != JsonValue::Kind::Object)
        return fail(Messages::notAnObject(subject));
    const Fields f(value, subject, m_error);
    qint64 id = 0;
    QString kind;
    if (!f.integer("id"_k, 0, id) || !f.string("kind"_k, kind))
        return false;
    out.id = quint64(id);
    if (kind == u"text")
        out.kind = CardElement::Kind::Text;
    else if (kind == u"image")
        out.kind = CardElement::Kind::Image;
    else
        return f.invalid("kind"_k);
    const JsonValue *opacity = f.required("opacity"_k);
    if (!f.size("size"_k, MaxCoordinate, out.size) || !f.point("center"_k, out.center)
        || !f.transform("transform"_k, out.transform) || !opacity
        || !f.number(*opacity, "opacity"_k, MaxCoordinate, false, out.opacity))
        return false;
    // Opacity first passes the general coordinate bounds, then must lie in [0, 1], with its own
    // message.
    if (out.opacity < 0 || out.opacity > 1)
        return fail(Messages::opacityOutOfRange(subject));
    if (out.kind == CardElement::Kind::Image) {
        // Image elements end here; they have no text, font or alignment.
        return picture(f.optional("picture"_k), Messages::pictureOf(subject), out.picture)
               && f.contentMode("contentMode"_k, out.contentMode)
               && f.color("tint"_k, out.tintColor)
               && f.color("tintImageColor"_k, out.tintImageColor);
    }
    QString text;
    if (!f.string("text"_k, text))
        return false;
    out.text = text;
    const JsonValue *font = f.required("font"_k);
    if (!font)
        return false;
    if (font->kind() != JsonValue::Kind::Object)
        return f.invalid("font"_k);
    const Fields fontFields(*font, subject, m_error);
    FontSpec face;
    const JsonValue *fontName = font->find("name"_k);
    const JsonValue *fontSize = font->find("size"_k);
    // A missing or wrongly typed font name or size marks the whole font as invalid.
    if (!fontName || fontName->kind() != JsonValue::Kind::String || !fontSize)
        return f.invalid("font"_k);
    face.name = fontName->toString();
    // The font size is reported under the element's subject and the "font" key, must be
    // non-negative, and is capped at MaxFontSize.
    if (!fontFields.number(*fontSize, "font"_k, MaxFontSize, true, face.pointSize))
        return false;
    out.font = face;
    if (!f.color("color"_k, out.textColor))
        return false;
    const JsonValue *alignment = f.optional("alignment"_k);
    // Alignment may be absent, but if it is present it must be "center".
    if (alignment
        && (alignment->kind() != JsonValue::Kind::String || alignment->toString() != u"center"))
        return f.invalid("alignment"_k);
    return true;
}

bool CardFileDecoder::picture(const JsonValue *value, const QString &subject, Picture &out)
{
    // Resetting first means an absent picture leaves an empty Picture rather than leftover fields.
    out = Picture();
    if (!value)
        return true;
    if (value->kind() != JsonValue::Kind::Object)
        return fail(Messages::notAnObject(subject));
    const Fields f(*value, subject, m_error);
    if (const JsonValue *art = f.optional("art"_k)) {
        if (art->kind() != JsonValue::Kind::String || art->toString().isEmpty())
            return f.invalid("art"_k);
        out.artName = art->toString();
    }
    if (const JsonValue *rendering = f.optional("templateRendering"_k)) {
        if (rendering->kind() != JsonValue::Kind::Bool)
            return f.invalid("templateRendering"_k);
        out.templateRendering = rendering->toBool();
    }
    // Embedded data wins whenever it is present; without data, the picture must at least name an
    // art.
    if (f.optional("data"_k))
        return bitmap(*value, subject, out);
    if (out.artName.isEmpty())
        return f.missing("data"_k);
    return true;
}

bool CardFileDecoder::bitmap(const JsonValue &object, const QString &subject, Picture &out)
{
    const Fields f(object, subject, m_error);
    QString type;
    QString data;
    if (!f.string("type"_k, type) || !f.string("data"_k, data))
        return false;
    const bool png = type == u"image/png";
    if (!png && type != u"image/jpeg")
        return fail(Messages::notPngOrJpeg(subject));
    // Decoding stops on any character that is not base64, so damaged data is refused instead of
    // being read partially.
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(Messages::notBase64(subject));
    const QByteArray &bytes = *decoded;
    // The bytes must match the declared type, so PNG data labelled "image/jpeg" is refused.
    if (png ? !isPng(bytes) : !isJpeg(bytes))
        return fail(Messages::notPngOrJpeg(subject));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    // Only the header is read for the size, so the pixel cap is enforced before any pixels are
    // decoded: 5000 x 4000 = 20,000,000 exceeds 4096 x 4096 = 16,777,216 and is refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return fail(Messages::unreadablePicture(subject));
    if (qint64(size.width()) * size.height() > CardFile::MaxPicturePixels)
        return fail(Messages::pictureTooLarge(subject, size.width(), size.height()));
    QImage image = reader.read();
    if (image.isNull())
        return fail(Messages::unreadablePicture(subject));
    out.bitmap = std::move(image);
    // Keeping the bytes lets EncodedPictures::bytesFor embed them again unchanged on the next
    // save.
    out.encoded = bytes;
    return true;
}

} // namespace velloria
