#include "ask_command.h"

#include "ai/remote_config_manager.h"
#include "ai/text_request.h"
#include "ai_command_support.h"
#include "command_input.h"
#include "platform/net/http_client.h"

#include <QCommandLineParser>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("ask [--api URL] PROMPT");

std::optional<QString> remoteApiUrl(HttpClient &http, CliContext &context)
{
    return remoteServiceUrl(
        http, context, [](const RemoteConfigManager &manager) { return manager.apiUrl(); },
        QStringLiteral("chatApi"), QStringLiteral("text service"));
}

int runAsk(CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption api(QStringLiteral("api"), QString(), QStringLiteral("URL"));
    parser.addOption(api);
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const QString prompt = parser.positionalArguments().join(QLatin1Char(' '));
    if (prompt.trimmed().isEmpty())
        return wrongUsage(context, Usage);
    useAppConsoleLines();

    HttpClient http;
    const std::optional<QString> url =
        parser.isSet(api) ? parser.value(api) : remoteApiUrl(http, context);
    if (!url)
        return DoesNotDecode;
    TextRequest request(http);
    std::optional<Result<QString>> answer;
    Wait wait;
    QObject requestContext;
    request.send(*url, prompt, &requestContext, [&](Result<QString> result) {
        answer = std::move(result);
        wait.finished();
    });
    wait.run();
    if (!answer->ok()) {
        context.err << answer->error().message << '\n';
        return DoesNotDecode;
    }
    const QString &text = answer->value();
    context.out << text;
    if (!text.endsWith(QLatin1Char('\n')))
        context.out << '\n';
    return Success;
}

} // namespace

CliCommand askCommand()
{
    return {QStringLiteral("ask"),
            QStringLiteral("ask [--api URL] PROMPT\n"
                           "                        send PROMPT to the text service and print its "
                           "answer"),
            runAsk};
}

} // namespace velloria::cli
