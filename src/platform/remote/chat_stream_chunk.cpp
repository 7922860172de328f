/*
 * Turns the JSON payload of one stream event into a ChatStreamChunk, and the body of an error
 * answer into a short message. Both read an "error" member through errorOf, as a text or as an
 * object with a text "message", and pass any text from the service through oneLine, which puts it
 * on one line of at most 300 characters.
 */
#include "chat_stream_chunk.h"

#include "platform/json/json_parser.h"

#include <QCoreApplication>

namespace velloria {

namespace {

// Enough of a message to say what went wrong, on one line.
constexpr qsizetype MaxMessageChars = 300;

QString oneLine(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // The cap is checked before each character, so a 301-character text becomes its first 300
        // plus "…", while one of exactly 300 stays whole.
        if (out.size() >= MaxMessageChars) {
            out += QStringLiteral("…");
            break;
        }
        // Control characters and Unicode line and paragraph separators become spaces; simplified
        // then trims the text and collapses runs of white space.
        out += c.category() == QChar::Other_Control || c == QChar::LineSeparator
                       || c == QChar::ParagraphSeparator
                   ? QLatin1Char(' ')
                   : c;
    }
    return out.simplified();
}

std::optional<QString> errorOf(const JsonValue &object)
{
    const JsonValue *error = object.find(QLatin1StringView("error"));
    if (!error)
        return std::nullopt;
    if (error->kind() == JsonValue::Kind::String)
        return oneLine(error->toString());
    if (error->kind() == JsonValue::Kind::Object) {
        const JsonValue *message = error->find(QLatin1StringView("message"));
        if (message && message->kind() == JsonValue::Kind::String)
            return oneLine(message->toString());
    }
    // An "error" member of any other form, for example {"error": {"code": 5}}, still counts as an
    // error, with this generic text.
    return QStringLiteral("unknown error");
}

Error malformed(const QString &why)
{
    return Error{QCoreApplication::translate(
        "ChatStreamChunk", "The chat service sent an event that could not be read: %1")
                     .arg(why)};
}

} // namespace

Result<ChatStreamChunk> ChatStreamChunk::decode(QByteArrayView data)
{
    const Result<JsonValue> document = JsonParser::parse(data);
    if (!document)
        return malformed(document.error().message);
    if (document->kind() != JsonValue::Kind::Object)
        return malformed(QStringLiteral("it is not a JSON object."));
    ChatStreamChunk chunk;
    // The error is looked for before "choices", so an error event without choices is reported as
    // an error, not refused as malformed.
    if ((chunk.error = errorOf(*document)))
        return chunk;
    const JsonValue *choices = document->find(QLatin1StringView("choices"));
    if (!choices || choices->kind() != JsonValue::Kind::Array)
        return malformed(QStringLiteral("it has no \"choices\" list."));
    // One answer is asked for; its choice is the first (a usage event has none).
    if (choices->toArray().empty())
        return chunk;
    const JsonValue &choice = choices->toArray().front();
    if (choice.kind() != JsonValue::Kind::Object)
        return malformed(QStringLiteral("choices[0] is not an object."));
    // A missing or null delta, or a null content, gives an empty piece rather than an error; only
    // a value of the wrong kind is refused.
    if (const JsonValue *delta = choice.find(QLatin1StringView("delta"))) {
        if (delta->kind() == JsonValue::Kind::Object) {
            const JsonValue *content = delta->find(QLatin1StringView("content"));
            if (content && content->kind() == JsonValue::Kind::String)
                chunk.content = content->toString();
            else if (content && !content->isNull())
                return malformed(QStringLiteral("choices[0].delta.content is not a text."));
        } else if (!delta->isNull()) {
            return malformed(QStringLiteral("choices[0].delta is not an object."));
        }
    }
    const JsonValue *reason = choice.find(QLatin1StringView("finish_reason"));
    // Any non-null finish_reason, whatever its text (for example "stop" or "length"), marks the
    // chunk as finishing.
    chunk.finished = reason && !reason->isNull();
    return chunk;
}

QString ChatStreamChunk::errorMessage(QByteArrayView body)
{
    const Result<JsonValue> document = JsonParser::parse(body);
    if (document && document->kind() == JsonValue::Kind::Object) {
        if (const std::optional<QString> error = errorOf(*document))
            return *error;
    }
    // A body that is not a JSON error object, such as an HTML error page, is cut to 1200 bytes
    // before decoding, and oneLine then shortens it to 300 characters.
    return oneLine(QString::fromUtf8(body.first(std::min<qsizetype>(body.size(), 4 * MaxMessageChars))));
}

} // namespace velloria
