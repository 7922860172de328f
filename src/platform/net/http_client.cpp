#include "platform/net/http_client.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>

#include <optional>

namespace velloria {

namespace {

// What the network may read ahead of the app, per request.
constexpr qint64 ReadBufferBytes = 64 * 1024;

// The host and port of an address, or the file it names: what a person needs to see in a message.
QString place(const QUrl &url)
{
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return url.port() == -1 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 KiB = 1024;
    if (bytes >= KiB * KiB && bytes % (KiB * KiB) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (KiB * KiB));
    if (bytes >= KiB && bytes % KiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / KiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

std::optional<Error> checkUrl(const QUrl &url)
{
    if (url.isEmpty())
        return Error{HttpClient::tr("No address was given.")};
    if (!url.isValid())
        return Error{HttpClient::tr("The address is not valid: %1").arg(url.errorString())};
    if (url.isRelative())
        return Error{QStringLiteral("\"%1\" is not a full address: it names no scheme such as "
                                    "https.")
                         .arg(url.toString())};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file")
        return std::nullopt;
    if (scheme != u"http" && scheme != u"https")
        return Error{HttpClient::tr("The address %1 uses \"%2:\", which is not supported; only "
                                    "http, https and file addresses are.")
                         .arg(url.toString(), scheme)};
    if (url.host().isEmpty())
        return Error{HttpClient::tr("The address %1 names no server.").arg(url.toString())};
    return std::nullopt;
}

// Callbacks run from the event loop even when the request fails before it starts; dropped with the
// context.
template <typename T>
void failLater(QObject *context, HttpClient::Done<T> done, const Error &error)
{
    QMetaObject::invokeMethod(context, [done = std::move(done), error] { done(error); },
                              Qt::QueuedConnection);
}

// Errors below the HTTP layer. The others (content and server errors) come with a status, which is
// a response for the caller to judge.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
           || error == QNetworkReply::ProtocolUnknownError
           || error == QNetworkReply::ProtocolFailure;
}

Error transportError(const QNetworkReply &reply, const QUrl &url)
{
    const QString where = place(url);
    if (url.isLocalFile()) {
        if (reply.error() == QNetworkReply::ContentNotFoundError)
            return {HttpClient::tr("The file %1 does not exist.").arg(where)};
        return {HttpClient::tr("The file %1 could not be read: %2")
                    .arg(where, reply.errorString())};
    }
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return {HttpClient::tr("Could not connect to %1: the connection was refused.").arg(where)};
    case QNetworkReply::HostNotFoundError:
        return {HttpClient::tr("Could not find the server %1.").arg(where)};
    case QNetworkReply::RemoteHostClosedError:
        return {HttpClient::tr("The server %1 closed the connection before the response was "
                               "complete.")
                    .arg(where)};
    case QNetworkReply::TimeoutError:
        return {HttpClient::tr("The request to %1 timed out.").arg(where)};
    case QNetworkReply::SslHandshakeFailedError:
        return {HttpClient::tr("Could not make a secure (TLS) connection to %1: %2")
                    .arg(where, reply.errorString())};
    case QNetworkReply::TooManyRedirectsError:
        return {HttpClient::tr("The server %1 redirected the request too many times.").arg(where)};
    case QNetworkReply::InsecureRedirectError:
        return {HttpClient::tr("The server %1 redirected the request to an address that is not "
                               "secure.")
                    .arg(where)};
    default:
        return {HttpClient::tr("The request to %1 failed: %2").arg(where, reply.errorString())};
    }
}

// One request in flight: enforces the deadline and the byte cap, collects the body (in memory or
// in a file) and hands the outcome to the callback from a later turn of the event loop.
class Transfer : public QObject {
public:
    Transfer(QNetworkReply *reply, const HttpRequest &request, QObject *context,
             const QString &filePath, HttpClient::Done<HttpResponse> done, QObject *parent)
        : QObject(parent), m_reply(reply), m_url(request.url), m_maxBytes(request.maxBytes),
          m_file(filePath), m_context(context), m_done(std::move(done)),
          m_onChunk(request.onChunk), m_onHeaders(request.onHeaders),
          m_checkRedirect(request.checkRedirect)
    {
        reply->setParent(this);
        connect(reply, &QNetworkReply::metaDataChanged, this, &Transfer::readHeaders);
        if (m_checkRedirect)
            connect(reply, &QNetworkReply::redirected, this, &Transfer::judgeRedirect);
        connect(reply, &QNetworkReply::readyRead, this, &Transfer::readBody);
        // The bytes the reply has taken in, whether or not they have been read here yet: a body
        // over the cap is cut off as it arrives, even while reading lags behind.
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            if (received > m_maxBytes)
                fail(tooLarge());
        });
        connect(reply, &QNetworkReply::finished, this, &Transfer::finish);
        connect(context, &QObject::destroyed, this, &Transfer::abandon);

        m_deadline.setSingleShot(true);
        const QString seconds = QString::number(request.timeoutMs / 1000.0);
        connect(&m_deadline, &QTimer::timeout, this, [this, seconds] {
            fail({HttpClient::tr("The request to %1 timed out after %2 s.")
                      .arg(place(m_url), seconds)});
        });
        if (request.timeoutMs > 0)
            m_deadline.start(request.timeoutMs);

        if (toFile() && !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(fileError());
    }

    ~Transfer() override
    {
        if (toFile() && !m_keepFile)
            m_file.remove();
    }

private:
    bool toFile() const { return !m_file.fileName().isEmpty(); }

    void readHeaders()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            return fail(tooLarge());
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!m_onHeaders || !status.isValid())
            return;
        // Queued like the pieces, which it comes before.
        QMetaObject::invokeMethod(
            this,
            [this, code = status.toInt(), headers = m_reply->rawHeaderPairs()] {
                if (m_context && m_onHeaders)
                    m_onHeaders(code, headers);
            },
            Qt::QueuedConnection);
    }

    void judgeRedirect(const QUrl &target)
    {
        if (m_failure || m_finished || !m_checkRedirect)
            return;
        const QUrl resolved = m_reply->url().resolved(target);
        if (std::optional<Error> refused = m_checkRedirect(resolved))
            return fail(std::move(*refused));
        emit m_reply->redirectAllowed();
    }

    void readBody()
    {
        if (m_failure)
            return;
        // One byte past the cap is enough to know it is passed, however much a file offers.
        const QByteArray chunk = m_reply->read(m_maxBytes - m_received + 1);
        if (chunk.isEmpty())
            return;
        m_received += chunk.size();
        if (m_received > m_maxBytes)
            return fail(tooLarge());
        if (!toFile())
            m_body += chunk;
        else if (m_file.write(chunk) != chunk.size())
            return fail(fileError());
        // Queued like the final callback, so a callback may tear down the client safely and the
        // pieces arrive in order before it.
        if (m_onChunk)
            QMetaObject::invokeMethod(this, [this, chunk] {
                if (m_context && m_onChunk)
                    m_onChunk(chunk);
            }, Qt::QueuedConnection);
    }

    Error fileError() const
    {
        return {HttpClient::tr("Could not write the download to %1: %2")
                    .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString())};
    }

    Error tooLarge() const
    {
        return {HttpClient::tr("The response from %1 is larger than the limit of %2.")
                    .arg(place(m_url), sizeText(m_maxBytes))};
    }

    void fail(Error error)
    {
        if (m_failure || m_finished)
            return;
        m_failure = std::move(error);
        m_reply->abort();
        // Not every kind of reply reports finished when aborted.
        finish();
    }

    void abandon()
    {
        m_done = {};
        m_onChunk = {};
        m_onHeaders = {};
        m_checkRedirect = {};
        fail({});
    }

    void finish()
    {
        if (m_finished)
            return;
        readBody();
        if (m_finished) // the last bytes went over the cap, which finished the transfer
            return;
        m_finished = true;
        m_deadline.stop();
        if (toFile())
            m_file.close();
        Result<HttpResponse> result = m_failure ? Result<HttpResponse>(*m_failure) : outcome();
        QMetaObject::invokeMethod(this, [this, result = std::move(result)] { deliver(result); },
                                  Qt::QueuedConnection);
    }

    Result<HttpResponse> outcome()
    {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = m_reply->error();
        const bool answered =
            status.isValid() && !isTransportFailure(error) && !m_url.isLocalFile();
        if (!answered && error != QNetworkReply::NoError)
            return transportError(*m_reply, m_url);
        HttpResponse response;
        response.url = m_reply->url();
        response.status = status.toInt();
        response.headers = m_reply->rawHeaderPairs();
        response.body = std::move(m_body);
        return response;
    }

    void deliver(const Result<HttpResponse> &result)
    {
        const auto done = std::move(m_done);
        const bool live = m_context && done;
        m_keepFile = live && result && result->isSuccess();
        deleteLater();
        // Last, and with nothing of this object touched afterwards: the callback may destroy the
        // client and with it this transfer.
        if (live)
            done(result);
    }

    QNetworkReply *m_reply;
    QUrl m_url;
    qint64 m_maxBytes;
    qint64 m_received = 0;
    QByteArray m_body;
    QFile m_file;
    bool m_keepFile = false;
    QPointer<QObject> m_context;
    HttpClient::Done<HttpResponse> m_done;
    std::function<void(const QByteArray &)> m_onChunk;
    std::function<void(int, const HttpHeaders &)> m_onHeaders;
    std::function<std::optional<Error>(const QUrl &)> m_checkRedirect;
    QTimer m_deadline;
    std::optional<Error> m_failure;
    bool m_finished = false;
};

} // namespace

bool HttpResponse::isSuccess() const
{
    return (status >= 200 && status < 300) || (status == 0 && url.isLocalFile());
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Error HttpResponse::statusError() const
{
    return {HttpClient::tr("The server %1 answered %2 with status %3.")
                .arg(place(url), url.path().isEmpty() ? QStringLiteral("/") : url.path())
                .arg(status)};
}

HttpClient::HttpClient(QObject *parent) : QObject(parent) {}

void HttpClient::send(const HttpRequest &request, QObject *context, Done<HttpResponse> done)
{
    start(request, context, {}, std::move(done));
}

void HttpClient::get(const QUrl &url, QObject *context, Done<HttpResponse> done)
{
    HttpRequest request;
    request.url = url;
    send(request, context, std::move(done));
}

void HttpClient::postJson(const QUrl &url, const QByteArray &json, QObject *context,
                          Done<HttpResponse> done)
{
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = json;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    send(request, context, std::move(done));
}

void HttpClient::download(const QUrl &url, QObject *context, Done<QString> done)
{
    QObject *owner = context ? context : this;
    std::optional<Error> problem = checkUrl(url);
    QString path;
    if (!problem) {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/velloria-download-XXXXXX"));
        file.setAutoRemove(false);
        if (file.open())
            path = file.fileName();
        else
            problem = Error{HttpClient::tr("Could not create a temporary file for the download "
                                           "from %1: %2")
                                .arg(place(url), file.errorString())};
    }
    if (problem)
        return failLater(owner, std::move(done), *problem);
    HttpRequest request;
    request.url = url;
    start(request, owner, path, [done = std::move(done), path](Result<HttpResponse> response) {
        if (!response)
            done(response.error());
        else if (!response->isSuccess())
            done(response->statusError());
        else
            done(path);
    });
}

void HttpClient::start(const HttpRequest &request, QObject *context, const QString &filePath,
                       Done<HttpResponse> done)
{
    QObject *owner = context ? context : this;
    if (const std::optional<Error> problem = checkUrl(request.url))
        return failLater(owner, std::move(done), *problem);
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Qt would follow on its own, before anyone could look at where the redirect leads.
    if (request.checkRedirect)
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::UserVerifiedRedirectPolicy);

    const QByteArray method = request.method.toUpper();
    QNetworkReply *reply = nullptr;
    if (method == "GET")
        reply = m_manager.get(networkRequest);
    else if (method == "HEAD")
        reply = m_manager.head(networkRequest);
    else if (method == "POST")
        reply = m_manager.post(networkRequest, request.body);
    else if (method == "PUT")
        reply = m_manager.put(networkRequest, request.body);
    else
        reply = m_manager.sendCustomRequest(networkRequest, method, request.body);
    // Qt's network thread reads ahead of the app without bound unless told otherwise: while the
    // app's thread is busy, a body without a length would pile up far past the cap.
    reply->setReadBufferSize(ReadBufferBytes);
    new Transfer(reply, request, owner, filePath, std::move(done), &m_manager);
}

} // namespace velloria
