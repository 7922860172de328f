#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace velloria {

class RemoteConfigClient;
class UserDefaults;

// The one holder of the addresses and the limit the app takes from the remote configuration
// service: the text service's address (apiUrl, remote key "chatApi"), the generation address
// (aiInvitationApi) and max_tokens. It starts with its defaults and is filled by each successful
// fetch; a failed fetch prints one line and changes nothing.
class RemoteConfigManager : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxTokens = 1500;
    static constexpr int ExpirationSeconds = 3600;

    // The instance the app shares, made on first use; the app installs its client and defaults.
    static RemoteConfigManager &shared();

    explicit RemoteConfigManager(QObject *parent = nullptr);

    // Not owned; the client must outlive the fetches it is given.
    void setClient(RemoteConfigClient *client);
    void setUserDefaults(UserDefaults *defaults) { m_userDefaults = defaults; }

    // Starts one fetch and returns at once. `done`, if given, runs after the fields have changed
    // (true) or the failure has been printed (false).
    void fetchRemoteConfig(std::function<void(bool fetched)> done = {});

    const std::optional<QString> &apiUrl() const { return m_apiUrl; }
    const std::optional<QString> &aiInvitationApi() const { return m_aiInvitationApi; }
    qint64 max_tokens() const { return m_maxTokens; }

    // The remote text of "max_tokens" as a decimal integer: an optional sign and digits only,
    // within the signed 64-bit range; anything else is DefaultMaxTokens.
    static qint64 parseMaxTokens(const QString &text);

signals:
    void fetched();

private:
    void activated();

    QPointer<RemoteConfigClient> m_client;
    UserDefaults *m_userDefaults = nullptr;
    std::optional<QString> m_apiUrl;
    std::optional<QString> m_aiInvitationApi;
    qint64 m_maxTokens = DefaultMaxTokens;
};

} // namespace velloria
