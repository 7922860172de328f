#include "text_request.h"

#include "platform/net/http_client.h"

#include <QStringDecoder>
#include <QUrl>

namespace velloria {

QByteArray TextRequest::body(const QString &prompt)
{
    // With nothing excluded or included, only the unreserved characters stay as they are.
    return "prompt=" + QUrl::toPercentEncoding(prompt);
}

void TextRequest::send(const QString &apiUrl, const QString &prompt, QObject *context,
                       std::function<void(Result<QString>)> done)
{
    const QUrl url(apiUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    HttpRequest request;
    request.url = url;
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        // The same as an answer: later, and only while the context lives.
        QMetaObject::invokeMethod(
            context, [done] { done(Error{QStringLiteral("Invalid URL")}); },
            Qt::QueuedConnection);
        return;
    }
    request.method = "POST";
    request.body = body(prompt);
    // The type Qt's network stack would add to a form post anyway; naming it keeps it from
    // warning on the console.
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.timeoutMs = TimeoutMs;
    request.maxBytes = MaxAnswerBytes;
    m_http.send(request, context, [done = std::move(done)](Result<HttpResponse> response) {
        if (!response)
            return done(Error{QStringLiteral("Error: ") + response.error().message});
        // An error page is never an answer.
        if (response->status < 200 || response->status > 299)
            return done(Error{QStringLiteral("Error: HTTP %1").arg(response->status)});
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString answer = decoder.decode(response->body);
        if (decoder.hasError())
            return done(Error{QStringLiteral("Error: Invalid response data")});
        done(std::move(answer));
    });
}

} // namespace velloria
