#include "ai_command_support.h"

#include "ai/remote_config_manager.h"
#include "platform/json/json_writer.h"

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
