/*
 * Streams one answer from a chat-completion service. streamReply checks the address and key, posts
 * a JSON body to the base address plus /chat/completions with the key as a bearer token, and
 * returns before anything arrives. Bytes reach takeBytes and pass through the server-sent event
 * parser into takeEvent, which decodes each event as a ChatStreamChunk and hands its text to the
 * piece handler. A stall timer, restarted by the headers and by each read, ends a silent stream.
 * Every ending goes through finish, which clears m_request; each callback returns at once while
 * m_request is null, so the end handler runs at most once per stream.
 */
#include "chat_completion_client.h"

#include "platform/json/json_writer.h"
#include "platform/net/http_client.h"
#include "platform/net/service_address.h"
#include "platform/remote/chat_stream_chunk.h"

#include <algorithm>
#include <utility>

namespace velloria {

namespace {

bool isSuccess(int status)
{
    // Only 2xx counts; takeBytes uses this to tell an event stream from an error body.
    return status >= 200 && status < 300;
}

// A bearer token is visible ASCII; anything else could not travel in the header unchanged.
bool isSendableKey(const QString &key)
{
    // Accepts only 0x21 to 0x7E. A space (0x20), control characters, DEL or anything beyond ASCII
    // make the key refused, which also keeps toLatin1 in streamReply from altering it.
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7F;
    });
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// The key travels with every request Qt sends, redirects included: a redirect may only lead
// where the key was meant to go.
std::optional<Error> keepsTheOrigin(const QUrl &from, const QUrl &target)
{
    // Scheme and host compare without case. Any difference, such as https to http or another port
    // on the same host, refuses the redirect.
    if (target.scheme().compare(from.scheme(), Qt::CaseInsensitive) == 0
        && target.host().compare(from.host(), Qt::CaseInsensitive) == 0
        && effectivePort(target) == effectivePort(from))
        return std::nullopt;
    return Error{ChatCompletionClient::tr(
                     "The chat service redirected the request to %1, which is not the configured "
                     "service; it was not followed, so the service key stays with the configured "
                     "service.")
                     .arg(target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery
                                                 | QUrl::RemoveFragment))};
}

} // namespace

const QString ChatCompletionClient::DefaultModel = QStringLiteral("velloria-chat");
const QString ChatCompletionClient::DefaultSystemText = QStringLiteral(
    "You are Velloria's writing assistant. You help people write invitations, wishes, messages, "
    "captions and other short texts. Answer warmly and clearly, in the language of the question.");

ChatCompletionClient::ChatCompletionClient(HttpClient &http, const QString &serviceUrl,
                                           const QString &serviceKey, qint64 maxTokens,
                                           QObject *parent)
    : QObject(parent), m_http(http), m_serviceUrl(serviceUrl), m_serviceKey(serviceKey),
      m_maxTokens(maxTokens)
{
    // Each of takeHeaders and takeBytes restarts this one-shot timer, so it fires only after a
    // full m_stallTimeoutMs with nothing received.
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &ChatCompletionClient::stalled);
}

ChatCompletionClient::~ChatCompletionClient() = default;

QByteArray ChatCompletionClient::requestBody(const QString &question, const QString &model,
                                             const QString &systemText, double temperature) const
{
    // Writes model, messages, temperature, the optional max_tokens and stream: true, in that
    // order; the system message comes first, and only when systemText is not empty.
    JsonWriter json;
    json.beginObject();
    json.key(u"model");
    json.writeString(model);
    const auto message = [&json](QStringView role, const QString &content) {
        json.beginObject();
        json.key(u"role");
        json.writeString(role);
        json.key(u"content");
        json.writeString(content);
        json.endObject();
    };
    json.key(u"messages");
    json.beginArray();
    if (!systemText.isEmpty())
        message(u"system", systemText);
    message(u"user", question);
    json.endArray();
    json.key(u"temperature");
    // The key is already written, so a value must follow: if writeDouble reports failure, 0.5
    // takes the place of the given temperature.
    if (!json.writeDouble(temperature))
        json.writeDouble(0.5);
    // A limit of zero or less asks for no answer at all; the service's own limit holds then.
    if (m_maxTokens > 0) {
        json.key(u"max_tokens");
        json.writeInteger(m_maxTokens);
    }
    json.key(u"stream");
    json.writeBool(true);
    json.endObject();
    return json.text();
}

std::optional<Error> ChatCompletionClient::streamReply(const QString &question,
                                                       const QString &model,
                                                       const QString &systemText,
                                                       double temperature,
                                                       ChatReplyHandlers handlers)
{
    // m_request is set for exactly as long as a stream runs, so a second call before its end is
    // refused and the running stream is left untouched.
    if (m_request)
        return Error{tr("This chat client is already streaming an answer.")};
    const Result<QUrl> base =
        ServiceAddress::validate(m_serviceUrl, QStringLiteral("chatServiceUrl"));
    if (!base)
        return base.error();
    if (m_serviceKey.isEmpty())
        return Error{tr("No service key is set: enter it in Preferences, or set "
                        "VELLORIA_SERVICE_KEY.")};
    if (!isSendableKey(m_serviceKey))
        return Error{tr("The service key holds spaces or characters that cannot be "
                        "sent; enter it again in Preferences.")};

    QUrl url = *base;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/chat/completions"));

    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = requestBody(question, model, systemText, temperature);
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "text/event-stream"},
                       {"Authorization", "Bearer " + m_serviceKey.toLatin1()}};
    // A long answer may stream for minutes: only a silence ends it (the stall timer).
    request.timeoutMs = 0;
    request.maxBytes = MaxStreamBytes;
    request.onHeaders = [this](int status, const HttpHeaders &) { takeHeaders(status); };
    request.onChunk = [this](const QByteArray &bytes) { takeBytes(bytes); };
    // Redirects are judged against this request's own address through keepsTheOrigin.
    request.checkRedirect = [url](const QUrl &target) { return keepsTheOrigin(url, target); };

    // The previous stream's state is reset only here, after every check has passed.
    m_handlers = std::move(handlers);
    m_parser = ServerSentEventParser();
    m_status = 0;
    m_completed = false;
    m_anyPiece = false;
    // A fresh context object for each stream: deleting it in finish is what abandons the request,
    // and while it is non-null a stream is running.
    m_request = new QObject(this);
    // Started before send, so a service that never sends its headers is also given up after the
    // stall timeout.
    m_stall.start(m_stallTimeoutMs);
    m_http.send(request, m_request, [this](Result<HttpResponse> response) {
        // A transport failure after some text has already reached the piece handler is worded as a
        // cut-off answer, since the caller then holds a partial one.
        if (!response) {
            const QString description = response.error().message;
            return finish(Error{m_anyPiece ? tr("The answer was cut off before its end: %1")
                                                 .arg(description)
                                           : description});
        }
        m_status = response->status;
        // For a non-2xx status, takeBytes let the body pass unparsed, so its whole text is read
        // here. For example, a 401 with {"error":{"message":"bad key"}} gives "The chat service
        // answered with HTTP 401: bad key".
        if (!isSuccess(m_status)) {
            const QString message = ChatStreamChunk::errorMessage(response->body);
            return finish(Error{
                message.isEmpty()
                    ? tr("The chat service answered with HTTP %1.").arg(m_status)
                    : tr("The chat service answered with HTTP %1: %2")
                          .arg(m_status)
                          .arg(message)});
        }
        // Reached when the stream closed without [DONE], which would already have finished it; a
        // finish_reason seen earlier makes that a complete answer.
        if (m_completed)
            return finish(std::nullopt);
        finish(Error{tr("The answer was cut off before its end: the chat service "
                        "closed the stream without finishing it.")});
    });
    return std::nullopt;
}

void ChatCompletionClient::takeHeaders(int status)
{
    if (!m_request)
        return;
    // Stored so that takeBytes knows whether the body is an event stream; headers of an abandoned
    // stream were ignored above.
    m_status = status;
    m_stall.start(m_stallTimeoutMs);
}

void ChatCompletionClient::takeBytes(const QByteArray &bytes)
{
    if (!m_request)
        return;
    m_stall.start(m_stallTimeoutMs);
    // An error answer is read whole at the end; its body holds no pieces.
    if (!isSuccess(m_status))
        return;
    QList<ServerSentEvent> events;
    // Events parsed before a parse error are still delivered; the error ends the stream only after
    // them.
    const std::optional<Error> error = m_parser.feed(bytes, events);
    // A piece handler may destroy this client or end the stream, so both are checked after each
    // event and no member is touched after that.
    const QPointer<ChatCompletionClient> alive(this);
    for (const ServerSentEvent &event : std::as_const(events)) {
        takeEvent(event);
        if (!alive || !m_request)
            return;
    }
    if (error)
        finish(Error{tr("The chat service sent a stream that could not be read: %1")
                         .arg(error->message)});
}

void ChatCompletionClient::takeEvent(const ServerSentEvent &event)
{
    // [DONE] ends the answer as complete, even when no finish_reason came before it.
    if (event.data == "[DONE]")
        return finish(std::nullopt);
    const Result<ChatStreamChunk> chunk = ChatStreamChunk::decode(event.data);
    if (!chunk)
        return finish(chunk.error());
    if (chunk->error)
        return finish(Error{tr("The chat service reported an error: %1")
                                .arg(*chunk->error)});
    // A finish_reason alone does not end the stream, because more events may follow. It only makes
    // a later close or stall count as complete.
    if (chunk->finished)
        m_completed = true;
    // Chunks with empty content, such as usage events, are not pieces.
    if (!chunk->content.isEmpty()) {
        m_anyPiece = true;
        if (m_handlers.piece)
            m_handlers.piece(chunk->content);
    }
}

void ChatCompletionClient::stalled()
{
    if (!m_request)
        return;
    // A finish_reason was seen but neither [DONE] nor the close followed, so the answer is taken
    // as complete.
    if (m_completed)
        return finish(std::nullopt);
    // The seconds are shown from milliseconds: 60000 reads "60 s" and 1500 reads "1.5 s".
    finish(Error{tr("The chat service sent nothing for %1 s; the answer was given "
                    "up.")
                     .arg(m_stallTimeoutMs / 1000.0)});
}

void ChatCompletionClient::finish(std::optional<Error> error)
{
    if (!m_request)
        return;
    m_stall.stop();
    // Abandons the request: no more pieces, no final callback.
    m_request->deleteLater();
    m_request.clear();
    // end is moved out and m_handlers emptied before the call, so end may start a new stream on
    // this client or destroy it; nothing of this object is touched afterwards.
    const auto end = std::move(m_handlers.end);
    m_handlers = {};
    if (end)
        end(error);
}

} // namespace velloria
