#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <functional>
#include <optional>

namespace velloria {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QByteArray body;
    HttpHeaders headers;
    // A deadline for the whole request, from the call to the last byte; 0 for none.
    int timeoutMs = 30000;
    // Larger bodies fail at once, as soon as the size is announced or the bytes pass it.
    qint64 maxBytes = 32 * 1024 * 1024;
    // Called with each piece of the body as it arrives (streamed answers); the body is still
    // collected for the final response.
    std::function<void(const QByteArray &chunk)> onChunk;
    // Called with the status and headers as soon as they arrive (again for the answer a redirect
    // leads to), before any piece of the body, so a streamed answer can be judged before its
    // pieces are taken.
    std::function<void(int status, const HttpHeaders &headers)> onHeaders;
    // Asked with the full address a redirect leads to before it is followed: an error ends the
    // request with that error, and the address is never contacted. Unset, every redirect that
    // keeps https is followed, with this request's headers.
    std::function<std::optional<Error>(const QUrl &target)> checkRedirect;
};

struct HttpResponse {
    QUrl url; // after redirects
    int status = 0; // 0 for a file: URL
    HttpHeaders headers;
    QByteArray body;

    // A 2xx status, or a file: URL that was read.
    bool isSuccess() const;
    // The first header of that name, ignoring case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // For callers that take a status other than 2xx as a failure.
    Error statusError() const;
};

// Asynchronous requests to http, https and file: URLs on the main thread. Every HTTP status is a
// response; transport failures (bad URL, time-out, size cap, refused, unknown host, TLS, missing
// file) are errors with a message a person can read.
class HttpClient : public QObject {
    Q_OBJECT
public:
    template <typename T>
    using Done = std::function<void(Result<T>)>;

    explicit HttpClient(QObject *parent = nullptr);

    // `done` runs once, always later from the event loop, never inside the call, and only while
    // `context` lives: destroying the context abandons the request and drops the callback (and
    // any pieces for onChunk). A null context means the client itself.
    void send(const HttpRequest &request, QObject *context, Done<HttpResponse> done);
    void get(const QUrl &url, QObject *context, Done<HttpResponse> done);
    void postJson(const QUrl &url, const QByteArray &json, QObject *context,
                  Done<HttpResponse> done);
    // Saves the body to a new temporary file and hands over its path; the caller moves or removes
    // it. A status other than 2xx is an error here, and no file is left behind on any failure.
    void download(const QUrl &url, QObject *context, Done<QString> done);

private:
    void start(const HttpRequest &request, QObject *context, const QString &filePath,
               Done<HttpResponse> done);

    QNetworkAccessManager m_manager;
};

} // namespace velloria
