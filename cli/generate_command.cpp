/*
 * Runs the generate command: the prompt is checked the way the app checks it, the service URL
 * comes from --api or else from the remote settings, and the generator then sends the request and
 * stores the picture in the chosen folder. The command waits on a local Wait until the generator's
 * callback has run, then prints the stored path or a single failure line.
 */
#include "generate_command.h"

#include "ai/invitation_generator.h"
#include "ai/invitation_prompt.h"
#include "ai/remote_config_manager.h"
#include "ai_command_support.h"
#include "command_input.h"
#include "platform/net/http_client.h"
#include "platform/system/clock.h"
#include "platform/system/paths.h"

#include <QCommandLineParser>
#include <QDir>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("generate [--api URL] [--out-dir DIR] PROMPT");

std::optional<QString> remoteGenerationUrl(HttpClient &http, CliContext &context)
{
    // The lambda picks the aiInvitationApi entry out of the remote settings.
    return remoteServiceUrl(
        http, context,
        [](const RemoteConfigManager &manager) { return manager.aiInvitationApi(); },
        QStringLiteral("aiInvitationApi"), QStringLiteral("generation service"));
}

// The one line a failure leaves on stderr: the app's console line, or what the person would
// have been told when the app prints the answer itself.
QString failureLine(const InvitationGenerator::Outcome &outcome)
{
    if (outcome.failure == InvitationGenerator::Failure::NoPicture)
        return QStringLiteral("Something went wrong: the answer names no picture.");
    return outcome.consoleLines.isEmpty() ? InvitationGenerator::couldNotMakeMessage()
                                          : outcome.consoleLines.last();
}

int runGenerate(CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption api(QStringLiteral("api"), QString(), QStringLiteral("URL"));
    const QCommandLineOption outDir(QStringLiteral("out-dir"), QString(), QStringLiteral("DIR"));
    parser.addOption(api);
    parser.addOption(outDir);
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    // All positional words are joined with single spaces, so an unquoted prompt gives the same
    // text as a quoted one.
    const QString prompt =
        InvitationPrompt::trimmed(parser.positionalArguments().join(QLatin1Char(' ')));
    // A rejected prompt exits 1 before any request is sent.
    if (const InvitationPrompt::Problem problem = InvitationPrompt::check(prompt);
        problem != InvitationPrompt::Problem::None) {
        context.err << InvitationPrompt::message(problem) << '\n';
        return DoesNotDecode;
    }
    useAppConsoleLines();

    HttpClient http;
    const std::optional<QString> url =
        parser.isSet(api) ? parser.value(api) : remoteGenerationUrl(http, context);
    if (!url)
        return DoesNotDecode;
    // --out-dir is made absolute against the current folder; without it the documents folder from
    // the environment is used.
    const QString folder = parser.isSet(outDir)
        ? QDir(parser.value(outDir)).absolutePath()
        : InvitationStore::folderIn(Paths::fromEnvironment().documentsDir());
    const SystemClock clock;
    InvitationGenerator generator(http, InvitationStore(folder, clock));
    std::optional<InvitationGenerator::Outcome> outcome;
    Wait wait;
    // requestContext lives until the function returns, which is after the wait ends.
    QObject requestContext;
    generator.generate(*url, prompt, &requestContext,
                       [&](const InvitationGenerator::Outcome &result) {
                           outcome = result;
                           wait.finished();
                       });
    // outcome is read only after the wait, and the callback sets it before finishing the wait.
    wait.run();
    if (outcome->failure != InvitationGenerator::Failure::None) {
        context.err << failureLine(*outcome) << '\n';
        return DoesNotDecode;
    }
    // Native separators, so on Windows the path prints with backslashes.
    context.out << QDir::toNativeSeparators(outcome->path) << '\n';
    return Success;
}

} // namespace

CliCommand generateCommand()
{
    return {QStringLiteral("generate"),
            QStringLiteral("generate [--api URL] [--out-dir DIR] PROMPT\n"
                           "                        make an invitation picture for PROMPT, store "
                           "it and print its path"),
            runGenerate};
}

} // namespace velloria::cli
