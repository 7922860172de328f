#pragma once

#include "platform/remote/server_sent_event_parser.h"
#include "platform/system/result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace velloria {

class HttpClient;

// What a streamed reply is handed to: each piece in order, then one end, with no error when the
// answer is complete.
struct ChatReplyHandlers {
    std::function<void(const QString &piece)> piece;
    std::function<void(const std::optional<Error> &error)> end;
};

// A client of an OpenAI-compatible chat-completion service (the gateway's /v1, or a local model
// server's): one question, its answer streamed as server-sent events. Made for one question; its
// service key goes as a bearer token and is never written anywhere else. Destroying the client
// abandons its stream without calling the handlers.
class ChatCompletionClient : public QObject {
    Q_OBJECT
public:
    static const QString DefaultModel;
    static const QString DefaultSystemText;
    static constexpr int DefaultStallTimeoutMs = 60000;
    // An answer is text; this is far beyond any answer's size.
    static constexpr qint64 MaxStreamBytes = 16 * 1024 * 1024;

    // `serviceUrl` is the base address ending in /v1, to which /chat/completions is appended;
    // `maxTokens` is sent when it is positive.
    ChatCompletionClient(HttpClient &http, const QString &serviceUrl, const QString &serviceKey,
                         qint64 maxTokens, QObject *parent = nullptr);
    ~ChatCompletionClient() override;

    // How long the stream may send nothing before it is given up.
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }

    // An error at once (no address, a refused address, no key, a stream already running), or
    // nothing, and later the pieces and the end through `handlers`, never inside this call.
    std::optional<Error> streamReply(const QString &question, const QString &model,
                                     const QString &systemText, double temperature,
                                     ChatReplyHandlers handlers);

    // The request body as it is sent, for the tests of the wire format.
    QByteArray requestBody(const QString &question, const QString &model,
                           const QString &systemText, double temperature) const;

private:
    void takeHeaders(int status);
    void takeBytes(const QByteArray &bytes);
    void takeEvent(const ServerSentEvent &event);
    void stalled();
    void finish(std::optional<Error> error);

    HttpClient &m_http;
    QString m_serviceUrl;
    QString m_serviceKey;
    qint64 m_maxTokens;
    int m_stallTimeoutMs = DefaultStallTimeoutMs;

    // One stream: the request lives as long as this context, the handlers as long as the stream.
    QPointer<QObject> m_request;
    ChatReplyHandlers m_handlers;
    ServerSentEventParser m_parser;
    QTimer m_stall;
    int m_status = 0;
    bool m_completed = false;
    bool m_anyPiece = false;
};

} // namespace velloria
