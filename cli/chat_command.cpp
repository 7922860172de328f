/*
 * Implements "chat PROMPT". It looks up the service key, reads the token limit from the user
 * defaults, and streams a reply through ChatCompletionClient, printing each piece as it arrives.
 * The key lookup and the stream are both asynchronous and are each awaited with a Wait.
 */
#include "chat_command.h"

#include "ai/ai_service_settings.h"
#include "ai/remote_config_manager.h"
#include "ai_command_support.h"
#include "command_input.h"
#include "platform/net/http_client.h"
#include "platform/remote/chat_completion_client.h"
#include "platform/secrets/service_key_store.h"
#include "platform/system/paths.h"
#include "platform/system/user_defaults.h"

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("chat PROMPT");

// The key as the app finds it: VELLORIA_SERVICE_KEY, the secret store, or the key file.
Result<QString> serviceKey(const AppSettings &settings)
{
    ServiceKeyStore store(AiServiceSettings::serviceKeyFile(settings));
    std::optional<Result<QString>> key;
    Wait wait;
    // The place where the key was found is ignored; only the key or its error is kept.
    store.read(nullptr, [&](Result<QString> found, ServiceKeyStore::Place) {
        key = std::move(found);
        wait.finished();
    });
    wait.run();
    // The callback fills key before calling finished, so once run returns the dereference finds
    // the result.
    return *key;
}

int runChat(CliContext &context)
{
    const QString question = context.arguments.join(QLatin1Char(' ')).trimmed();
    // The words are joined and trimmed; a blank prompt or one starting with "--" is wrong usage,
    // since this command takes no options.
    if (question.isEmpty() || question.startsWith(QLatin1String("--")))
        return wrongUsage(context, Usage);

    const Result<QString> key = serviceKey(context.settings);
    if (!key) {
        context.err << "velloria-cli: " << key.error().message << '\n';
        return DoesNotDecode;
    }
    // The limit the app last took from the remote settings.
    const UserDefaults defaults(Paths::fromEnvironment().userDefaultsFile());
    // When no max_tokens is stored, the manager's DefaultMaxTokens is used.
    const qint64 maxTokens = defaults.contains(QStringLiteral("max_tokens"))
                                 ? defaults.value(QStringLiteral("max_tokens")).toLongLong()
                                 : RemoteConfigManager::DefaultMaxTokens;

    HttpClient http;
    ChatCompletionClient client(http, AiServiceSettings::chatServiceUrl(context.settings), *key,
                                maxTokens);
    std::optional<Error> failure;
    bool anyPiece = false;
    Wait wait;
    // streamReply can fail at once by returning an error; the code then returns before running the
    // loop.
    const std::optional<Error> atOnce = client.streamReply(
        question, ChatCompletionClient::DefaultModel, ChatCompletionClient::DefaultSystemText, 0.5,
        {[&](const QString &piece) {
             anyPiece = true;
             context.out << piece;
             // Flushing after each piece makes the answer appear as it streams in, not only at
             // exit.
             context.out.flush();
         },
         [&](const std::optional<Error> &error) {
             // The end callback receives no error on success, or the error, even when pieces were
             // already printed.
             failure = error;
             wait.finished();
         }});
    if (atOnce) {
        context.err << "velloria-cli: " << atOnce->message << '\n';
        return DoesNotDecode;
    }
    wait.run();
    // The closing newline is written only if some text was printed, so a failure with no pieces
    // leaves stdout empty.
    if (anyPiece)
        context.out << '\n';
    context.out.flush();
    if (failure) {
        context.err << "velloria-cli: " << failure->message << '\n';
        return DoesNotDecode;
    }
    return Success;
}

} // namespace

CliCommand chatCommand()
{
    return {QStringLiteral("chat"),
            QStringLiteral("chat PROMPT           ask the chat service and print its answer as "
                           "it streams in"),
            runChat};
}

} // namespace velloria::cli
