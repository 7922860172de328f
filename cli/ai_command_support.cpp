/*
 * Helpers shared by the AI commands. fetchRemoteSettings makes a RemoteConfigManager's
 * asynchronous fetch synchronous by waiting in a local event loop. remoteServiceUrl builds on it:
 * it fetches, then reads one service address from the filled manager and refuses an address that
 * is missing or empty.
 */
#include "ai_command_support.h"

#include "ai/ai_service_settings.h"
#include "ai/remote_config_manager.h"
#include "platform/net/http_client.h"
#include "platform/remote/remote_config_client.h"

namespace velloria::cli {

void useAppConsoleLines()
{
    // An explicit QT_MESSAGE_PATTERN from the environment wins; otherwise each message prints as
    // its bare text.
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{message}"));
}

bool fetchRemoteSettings(HttpClient &http, const AppSettings &settings,
                         RemoteConfigManager &manager)
{
    // The manager copies what it fetched, so the client is needed only while the fetch runs.
    RemoteConfigClient client(http, AiServiceSettings::configUrl(settings));
    manager.setClient(&client);
    bool fetched = false;
    // Wait::run returns at once if the callback already ran before it, so an immediate answer does
    // not leave the loop hanging.
    Wait wait;
    manager.fetchRemoteConfig([&](bool ok) {
        fetched = ok;
        wait.finished();
    });
    wait.run();
    return fetched;
}

std::optional<QString> remoteServiceUrl(
    HttpClient &http, CliContext &context,
    const std::function<std::optional<QString>(const RemoteConfigManager &)> &address,
    const QString &key, const QString &service)
{
    RemoteConfigManager manager;
    if (!fetchRemoteSettings(http, context.settings, manager))
        return std::nullopt;
    const std::optional<QString> url = address(manager);
    // value_or turns a missing address and an empty one into the same refusal.
    if (url.value_or(QString()).isEmpty()) {
        context.err << "velloria-cli: the remote settings name no " << service << " (\"" << key
                    << "\" is empty); nothing was sent.\n";
        return std::nullopt;
    }
    return url;
}

} // namespace velloria::cli
