/*
 * Implements the ask command. After the options are parsed, compose turns TEXT into the
 * instruction: the text itself, or the text wrapped by a writer category or a wish occasion.
 * runAsk then either prints that instruction or sends it through TextRequest, to --api or to the
 * address in the remote settings. It blocks on a Wait until the answer arrives. Each path ends in
 * one of the shared exit codes, with any error written to err first.
 */
#include "ask_command.h"

#include "ai/remote_config_manager.h"
#include "ai/text_request.h"
#include "ai/writing_instructions.h"
#include "ai_command_support.h"
#include "command_input.h"
#include "platform/net/http_client.h"

#include <QCommandLineParser>

namespace velloria::cli {

namespace {

const QString Usage =
    QStringLiteral("ask [--api URL] [--print-prompt] [--writer TITLE | --wish TITLE] TEXT");

// The instruction to send, or the exit code when there is none.
struct Instruction {
    // Empty when nothing is to be sent; exitCode then says why, and it is Success only alongside a
    // text.
    std::optional<QString> text;
    int exitCode = Success;
};

// Record is any type with a title field; every known title is quoted and joined with commas so the
// user sees the valid choices.
template <typename Record>
Instruction unknownTitle(CliContext &context, const char *kind, const QString &title,
                         const QList<Record> &known)
{
    QStringList titles;
    for (const Record &record : known)
        titles.append(QLatin1Char('"') + record.title + QLatin1Char('"'));
    context.err << "velloria-cli: no " << kind << " is titled \"" << title
                << "\"; the titles are " << titles.join(QStringLiteral(", ")) << ".\n";
    // An unknown title counts as wrong usage, so the usage line follows the list of titles.
    return {std::nullopt, wrongUsage(context, Usage)};
}

// TEXT as the writer's prompt screen or the wish screen composes it, or as it was given; a text
// those screens refuse is refused here with their alert's message.
Instruction compose(const QCommandLineParser &parser, const QCommandLineOption &writer,
                    const QCommandLineOption &wish, CliContext &context)
{
    // Positional words are rejoined with single spaces, so the shell words hello and world become
    // "hello world".
    const QString text = parser.positionalArguments().join(QLatin1Char(' '));
    // The two options exclude each other: giving both is wrong usage before any title is looked
    // up.
    if (parser.isSet(writer) && parser.isSet(wish))
        return {std::nullopt, wrongUsage(context, Usage)};
    // Stays empty when neither option is set; that is how the plain-text path below is told apart
    // from a composed one.
    std::optional<Result<QString>> composed;
    if (parser.isSet(writer)) {
        const std::optional<AiWriterCategories> category =
            WritingInstructions::writerCategory(parser.value(writer));
        if (!category)
            return unknownTitle(context, "writer category", parser.value(writer),
                                WritingInstructions::writerCategories());
        composed = WritingInstructions::forPrompt(category->prompt, text);
    } else if (parser.isSet(wish)) {
        const std::optional<Categories> occasion =
            WritingInstructions::wishOccasion(parser.value(wish));
        if (!occasion)
            return unknownTitle(context, "wish occasion", parser.value(wish),
                                WritingInstructions::wishOccasions());
        composed = WritingInstructions::forWish(*occasion, text);
    }
    // Plain text is refused only when blank; otherwise it is sent as given, untrimmed.
    if (!composed) {
        if (text.trimmed().isEmpty())
            return {std::nullopt, wrongUsage(context, Usage)};
        return {text, Success};
    }
    // A refusal by the composing rules is not wrong usage: its message is printed and exit 1 is
    // returned.
    if (!*composed) {
        context.err << composed->error().message << '\n';
        return {std::nullopt, DoesNotDecode};
    }
    return {composed->value(), Success};
}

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
    const QCommandLineOption writer(QStringLiteral("writer"), QString(), QStringLiteral("TITLE"));
    const QCommandLineOption wish(QStringLiteral("wish"), QString(), QStringLiteral("TITLE"));
    const QCommandLineOption printPrompt(QStringLiteral("print-prompt"));
    parser.addOptions({api, writer, wish, printPrompt});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const Instruction instruction = compose(parser, writer, wish, context);
    if (!instruction.text)
        return instruction.exitCode;
    const QString &prompt = *instruction.text;
    // --print-prompt returns before any HTTP client is made, so nothing is fetched or sent.
    if (parser.isSet(printPrompt)) {
        context.out << prompt << '\n';
        return Success;
    }
    useAppConsoleLines();

    HttpClient http;
    // --api skips the remote settings fetch entirely, and its value is used as given, even when
    // empty.
    const std::optional<QString> url =
        parser.isSet(api) ? parser.value(api) : remoteApiUrl(http, context);
    if (!url)
        return DoesNotDecode;
    TextRequest request(http);
    std::optional<Result<QString>> answer;
    Wait wait;
    // A plain QObject scopes the request's callback; it lives until runAsk returns, which is after
    // wait.run().
    QObject requestContext;
    request.send(*url, prompt, &requestContext, [&](Result<QString> result) {
        answer = std::move(result);
        wait.finished();
    });
    wait.run();
    // The callback fills answer before calling finished, and the dereference relies on run
    // returning only after that.
    if (!answer->ok()) {
        context.err << answer->error().message << '\n';
        return DoesNotDecode;
    }
    const QString &text = answer->value();
    context.out << text;
    // A newline is added only when the answer lacks a trailing one, so the output always ends a
    // line.
    if (!text.endsWith(QLatin1Char('\n')))
        context.out << '\n';
    return Success;
}

} // namespace

CliCommand askCommand()
{
    return {QStringLiteral("ask"),
            QStringLiteral(
                "ask [--api URL] [--print-prompt] [--writer TITLE | --wish TITLE] TEXT\n"
                "                        send TEXT to the text service and print its answer;\n"
                "                        --writer or --wish first make it the instruction of that\n"
                "                        writer category or wish occasion (titles as the app shows\n"
                "                        them); --print-prompt prints the instruction instead"),
            runAsk};
}

} // namespace velloria::cli
