#pragma once

#include "platform/net/http_client.h"
#include "platform/system/result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace velloria {

// The text request: one prompt posted as the form "prompt=<percent-encoded text>" to the text
// service (the remote setting apiUrl); the whole answer body is the answer. A failure's message is
// the console line the caller prints ("Invalid URL", "Error: …").
class TextRequest {
public:
    static constexpr int TimeoutMs = 250000;
    // An answer is a text; a body far beyond any is refused rather than held.
    static constexpr qint64 MaxAnswerBytes = 4 * 1024 * 1024;

    explicit TextRequest(HttpClient &http) : m_http(http) {}

    // "prompt=" and the prompt's UTF-8 bytes, each byte outside A-Z a-z 0-9 - . _ ~ as %XX, so
    // that "+", "&" and "=" reach a form decoder as they were typed.
    static QByteArray body(const QString &prompt);

    // The form post of the prompt to apiUrl, or "Invalid URL" when it is not an http(s) address
    // with a host. The caller sets how large an answer may be.
    static Result<HttpRequest> formRequest(const QString &apiUrl, const QString &prompt);

    // `done` runs later, only while `context` lives.
    void send(const QString &apiUrl, const QString &prompt, QObject *context,
              std::function<void(Result<QString> answer)> done);

private:
    HttpClient &m_http;
};

} // namespace velloria
