#include "ai_command_support.h"

#include "ai/ai_service_settings.h"
#include "ai/remote_config_manager.h"
#include "platform/json/json_writer.h"
#include "platform/net/http_client.h"
#include "platform/remote/remote_config_client.h"

namespace velloria::cli {

void useAppConsoleLines()
{
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{message}"));
}

bool fetchRemoteSettings(RemoteConfigManager &manager)
{
    bool fetched = false;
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
    RemoteConfigClient client(http, AiServiceSettings::configUrl(context.settings));
    RemoteConfigManager manager;
    manager.setClient(&client);
    if (!fetchRemoteSettings(manager))
        return std::nullopt;
    const std::optional<QString> url = address(manager);
    if (url.value_or(QString()).isEmpty()) {
        context.err << "velloria-cli: the remote settings name no " << service << " (\"" << key
                    << "\" is empty); nothing was sent.\n";
        return std::nullopt;
    }
    return url;
}

QString jsonText(const std::optional<QString> &text)
{
    JsonWriter json;
    if (text)
        json.writeString(*text);
    else
        json.writeNull();
    return QString::fromUtf8(json.text());
}

} // namespace velloria::cli
