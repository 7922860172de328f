#pragma once

#include "platform/system/result.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velloria {

class HttpClient;

struct RemoteConfigSettings {
    // A fetch sooner than this after the last one that reached the service is throttled.
    int minimumFetchIntervalSeconds = 43200;
};

enum class RemoteConfigFetchStatus { Success, Failure, Throttled };

// The client of the remote configuration service: fetches the document of text values at the
// address configUrl, keeps what was fetched apart from what is active, and activates it on request.
// Completions run later from the event loop, never inside the call.
class RemoteConfigClient : public QObject {
    Q_OBJECT
public:
    using FetchDone = std::function<void(RemoteConfigFetchStatus, std::optional<Error>)>;
    using ActivateDone = std::function<void(bool changed, std::optional<Error>)>;

    static constexpr int FetchTimeoutMs = 30000;
    // A configuration is a few short texts; anything much larger is not one.
    static constexpr qint64 MaxDocumentBytes = 256 * 1024;

    // An empty or refused configUrl makes every fetch fail with a description that says so.
    RemoteConfigClient(HttpClient &http, const QString &configUrl, QObject *parent = nullptr);

    void setConfigSettings(const RemoteConfigSettings &settings) { m_settings = settings; }

    // Values fetched less than `expirationSeconds` ago are reused without asking the service.
    void fetch(int expirationSeconds, FetchDone done);
    // Makes the last fetched values the active ones.
    void activate(ActivateDone done);

    // The active value of `key` as text; the empty text for a key the service does not hold.
    QString stringValue(const QString &key) const { return m_active.value(key); }

private:
    HttpClient &m_http;
    QString m_configUrl;
    RemoteConfigSettings m_settings;
    QHash<QString, QString> m_fetched;
    QHash<QString, QString> m_active;
    std::optional<QDateTime> m_lastFetchTime;
    std::optional<QDateTime> m_lastSuccessTime;
};

} // namespace velloria
