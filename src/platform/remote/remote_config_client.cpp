/*
 * Fetches the configuration document and keeps it apart from the active values. fetch answers from
 * the last success while it is fresh, throttles a fetch that comes too soon after the last
 * answered one, checks the address, and only then sends the request; a document that decodes
 * replaces m_fetched. activate copies m_fetched into m_active. Both report through a queued call
 * or the HTTP completion, never before returning.
 */
#include "remote_config_client.h"

#include "platform/net/http_client.h"
#include "platform/net/service_address.h"
#include "platform/remote/remote_config_decoder.h"

namespace velloria {

RemoteConfigClient::RemoteConfigClient(HttpClient &http, const QString &configUrl,
                                       QObject *parent)
    : QObject(parent), m_http(http), m_configUrl(configUrl)
{
}

namespace {

void complete(const RemoteConfigClient::FetchDone &done, RemoteConfigFetchStatus status,
              std::optional<Error> error)
{
    if (done)
        done(status, std::move(error));
}

} // namespace

void RemoteConfigClient::fetch(int expirationSeconds, FetchDone done)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Every early answer goes through a queued call, so done runs only after fetch has returned.
    // Each branch calls later at most once, since the call moves done away.
    const auto later = [this, &done](RemoteConfigFetchStatus status, std::optional<Error> error) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done), status, error] { complete(done, status, error); },
            Qt::QueuedConnection);
    };
    // For example, with expirationSeconds 3600, a success 10 minutes ago is reported as Success
    // again without a request.
    if (m_lastSuccessTime && m_lastSuccessTime->secsTo(now) < expirationSeconds)
        return later(RemoteConfigFetchStatus::Success, std::nullopt);
    // Any answer sets m_lastFetchTime, failed ones too, so a failed fetch is also throttled for
    // minimumFetchIntervalSeconds (12 h by default). A refused address sets no time and fails
    // again on each call.
    if (m_lastFetchTime && m_lastFetchTime->secsTo(now) < m_settings.minimumFetchIntervalSeconds)
        return later(RemoteConfigFetchStatus::Throttled,
                     Error{tr("The configuration was fetched less than %1 s ago.")
                               .arg(m_settings.minimumFetchIntervalSeconds)});
    const Result<QUrl> url = ServiceAddress::validate(m_configUrl, QStringLiteral("configUrl"));
    if (!url)
        return later(RemoteConfigFetchStatus::Failure, url.error());

    HttpRequest request;
    request.url = *url;
    request.timeoutMs = FetchTimeoutMs;
    request.maxBytes = MaxDocumentBytes;
    request.headers = {{"Accept", "application/json"}};
    m_http.send(request, this, [this, done = std::move(done)](Result<HttpResponse> response) {
        m_lastFetchTime = QDateTime::currentDateTimeUtc();
        if (!response)
            return complete(done, RemoteConfigFetchStatus::Failure, response.error());
        if (!response->isSuccess())
            return complete(done, RemoteConfigFetchStatus::Failure, response->statusError());
        Result<QHash<QString, QString>> values = RemoteConfigDecoder::decode(response->body);
        if (!values)
            return complete(done, RemoteConfigFetchStatus::Failure, values.error());
        // m_fetched changes only once the whole document has decoded; any failure keeps the
        // previous values.
        m_fetched = std::move(values).value();
        m_lastSuccessTime = m_lastFetchTime;
        complete(done, RemoteConfigFetchStatus::Success, std::nullopt);
    });
}

void RemoteConfigClient::activate(ActivateDone done)
{
    QMetaObject::invokeMethod(
        this,
        [this, done = std::move(done)] {
            // Compared before copying, so a second activate without a new fetch reports no change.
            const bool changed = m_active != m_fetched;
            m_active = m_fetched;
            if (done)
                done(changed, std::nullopt);
        },
        Qt::QueuedConnection);
}

} // namespace velloria
