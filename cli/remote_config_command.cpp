/*
 * Runs remote-config: it refuses any argument, fetches the remote settings through the same
 * manager the app uses, with user defaults read from the file the environment's paths name, and
 * prints three of them as one JSON line. A failed fetch returns DoesNotDecode.
 */
#include "remote_config_command.h"

#include "ai/remote_config_manager.h"
#include "ai_command_support.h"
#include "command_input.h"
#include "platform/net/http_client.h"
#include "platform/system/paths.h"
#include "platform/system/user_defaults.h"

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("remote-config");

int runRemoteConfig(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return wrongUsage(context, Usage);
    useAppConsoleLines();
    HttpClient http;
    UserDefaults defaults(Paths::fromEnvironment().userDefaultsFile());
    // defaults is declared before manager, so it is destroyed after it and stays valid for the
    // pointer handed over below.
    RemoteConfigManager manager;
    manager.setUserDefaults(&defaults);
    if (!fetchRemoteSettings(http, context.settings, manager))
        return DoesNotDecode;
    // The two addresses are quoted by jsonText, while max_tokens is written bare as a number.
    context.out << "{\"apiUrl\": " << jsonText(manager.apiUrl())
                << ", \"aiInvitationApi\": " << jsonText(manager.aiInvitationApi())
                << ", \"max_tokens\": " << manager.max_tokens() << "}\n";
    return Success;
}

} // namespace

CliCommand remoteConfigCommand()
{
    return {QStringLiteral("remote-config"),
            QStringLiteral("remote-config         fetch the remote settings (from configUrl) and "
                           "print them as JSON"),
            runRemoteConfig};
}

} // namespace velloria::cli
