#include "text_request.h"

#include <QStringDecoder>
#include <QUrl>

namespace velloria {

QByteArray TextRequest::body(const QString &prompt)
{
    // With nothing excluded or included, only the unreserved characters stay as they are.
    return "prompt=" + QUrl::toPercentEncoding(prompt);
}

Result<HttpRequest> TextRequest::formRequest(const QString &apiUrl, const QString &prompt)
{
    const QUrl url(apiUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return Error{QStringLiteral("Invalid URL")};
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = body(prompt);
    // The type Qt's network stack would add to a form post anyway; naming it keeps it from
    // warning on the console.
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.timeoutMs = TimeoutMs;
    return request;
}

void TextRequest::send(const QString &apiUrl, const QString &prompt, QObject *context,
                       std::function<void(Result<QString>)> done)
{
    Result<HttpRequest> request = formRequest(apiUrl, prompt);
    if (!request) {
        // The same as an answer: later, and only while the context lives.
        QMetaObject::invokeMethod(
            context, [done, error = request.error()] { done(error); }, Qt::QueuedConnection);
        return;
    }
    request.value().maxBytes = MaxAnswerBytes;
    m_http.send(*request, context, [done = std::move(done)](Result<HttpResponse> response) {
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
