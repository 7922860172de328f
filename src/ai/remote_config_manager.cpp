/*
 * Keeps the remote settings the app reads. fetchRemoteConfig asks the client to fetch and then
 * activate. After activation, activated copies the three remote values into the fields, stores
 * max_tokens in the user defaults and emits fetched. Every failure on the way goes through one
 * lambda that prints a warning and calls done(false).
 */
#include "remote_config_manager.h"

#include "ai/ai_log.h"
#include "platform/remote/remote_config_client.h"
#include "platform/system/user_defaults.h"

#include <limits>

namespace velloria {

RemoteConfigManager &RemoteConfigManager::shared()
{
    // A function-local static, made on the first call and kept until the program ends.
    static RemoteConfigManager instance;
    return instance;
}

RemoteConfigManager::RemoteConfigManager(QObject *parent) : QObject(parent) {}

void RemoteConfigManager::setClient(RemoteConfigClient *client)
{
    m_client = client;
    if (m_client)
        m_client->setConfigSettings(RemoteConfigSettings{0});
}

qint64 RemoteConfigManager::parseMaxTokens(const QString &text)
{
    // A leading sign is consumed first. An empty text or a lone "+" or "-" then gives the default.
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return DefaultMaxTokens;
    // Accumulated as a negative number, whose range holds the magnitude of every qint64.
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    // Each digit goes in as value*10 - digit, so "42" becomes -4, then -42, and is returned as 42.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return DefaultMaxTokens;
        const int digit = c - u'0';
        // Stops before value*10 - digit would fall below Min. The division truncates toward zero,
        // which makes the test exact.
        if (value < (Min + digit) / 10)
            return DefaultMaxTokens;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The positive text "9223372036854775808" reaches Min, whose negation does not fit, so it
    // gives the default. With a "-" sign it is returned as Min.
    if (value == Min)
        return DefaultMaxTokens;
    return -value;
}

void RemoteConfigManager::fetchRemoteConfig(std::function<void(bool)> done)
{
    // done is copied into the lambda, so each later path can report a failure the same way.
    const auto failed = [done](const QString &description) {
        qCWarning(lcAi).noquote() << QStringLiteral("Error fetching Remote Config: ") + description;
        if (done)
            done(false);
    };
    if (!m_client) {
        // Even with no client the failure is posted to the event loop, so done never runs before
        // this call returns.
        QMetaObject::invokeMethod(
            this, [failed] { failed(QStringLiteral("Unknown error")); }, Qt::QueuedConnection);
        return;
    }
    // Guards against the manager being destroyed before the client's callbacks arrive.
    const QPointer<RemoteConfigManager> self(this);
    m_client->fetch(ExpirationSeconds, [self, done, failed](RemoteConfigFetchStatus status,
                                                            std::optional<Error> error) {
        if (!self)
            return;
        if (status != RemoteConfigFetchStatus::Success)
            return failed(error ? error->message : QStringLiteral("Unknown error"));
        // m_client is a QPointer, so a client deleted during the fetch is seen here as null.
        if (!self->m_client)
            return failed(QStringLiteral("Unknown error"));
        // The activation's own result says nothing the fields need.
        self->m_client->activate([self, done](bool, std::optional<Error>) {
            if (!self)
                return;
            self->activated();
            if (done)
                done(true);
        });
    });
}

void RemoteConfigManager::activated()
{
    // Read straight after activation, so the fields hold the values just activated.
    m_apiUrl = m_client->stringValue(QStringLiteral("chatApi"));
    m_maxTokens = parseMaxTokens(m_client->stringValue(QStringLiteral("max_tokens")));
    m_aiInvitationApi = m_client->stringValue(QStringLiteral("aiInvitationApi"));
    if (m_userDefaults) {
        m_userDefaults->setValue(QStringLiteral("max_tokens"), m_maxTokens);
        m_userDefaults->sync();
    }
    emit fetched();
}

} // namespace velloria
