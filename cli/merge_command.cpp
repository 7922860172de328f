/*
 * Runs the merge command: it reads the export and print options plus --template and --guests,
 * resolves the one card from either a card file or a shipped template, reads the guest CSV, pairs
 * the card with each guest, and hands the pairs to the merge writer as one PDF or as a folder of
 * pictures. The card is resolved before the guest list is read, so a bad card stops the run
 * without opening the CSV. Usage mistakes return WrongUsage through wrongUsage, and every later
 * failure prints one line and returns DoesNotDecode. Text overflow is only reported on stderr and
 * does not fail the run; the written files go to stdout.
 */
#include "merge_command.h"

#include "card_options.h"
#include "command_input.h"
#include "merge/guest_cards.h"
#include "merge/guest_list.h"
#include "merge/merge_writer.h"

#include <QCommandLineParser>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral(
    "merge (--card FILE.velloria | --template CATNAME N) --guests FILE.csv --format pdf|png|jpg "
    "[--quality low|medium|high] [--bleed MM] [--crop-marks] [--sheet a4|letter|a5[-landscape]] "
    "[--per-sheet 1|2|4] --out FILE.pdf|DIR");

// The card named by exactly one of --card and --template (whose number is the one positional
// argument).
std::optional<Card> mergedCard(const QCommandLineParser &parser, CliContext &context, int &exitCode)
{
    const bool kept = parser.isSet(QStringLiteral("card"));
    const bool shipped = parser.isSet(QStringLiteral("template"));
    const QStringList arguments = parser.positionalArguments();
    // kept == shipped refuses both options and neither. The positional count must be one (the
    // template number) with --template and zero with --card. For example, "--template CATNAME 3"
    // passes, but "--card a.velloria 3" is refused.
    if (kept == shipped || arguments.size() != (shipped ? 1 : 0)) {
        exitCode = wrongUsage(context, Usage);
        return std::nullopt;
    }
    if (kept)
        return keptCard(parser.value(QStringLiteral("card")), context, exitCode);
    const Input input = readShippedTemplate(parser.value(QStringLiteral("template")),
                                            arguments.first(), context, Usage);
    // readShippedTemplate has already printed its own error, so only its exit code is passed on.
    if (!input.bytes) {
        exitCode = input.exitCode;
        return std::nullopt;
    }
    return templateCard(*input.bytes, context, exitCode);
}

// Prints the message with the command's prefix and maps any decode, read or write error to exit
// code 1.
int failed(CliContext &context, const Error &error)
{
    context.err << "velloria-cli: " << error.message << '\n';
    return DoesNotDecode;
}

int runMerge(CliContext &context)
{
    QCommandLineParser parser;
    addExportOptions(parser);
    addPrintOptions(parser);
    parser.addOptions({{QStringLiteral("template"), QString(), QStringLiteral("CATNAME")},
                       {QStringLiteral("guests"), QString(), QStringLiteral("FILE")}});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const std::optional<ExportOptions> options = exportOptions(parser);
    // print is empty both when the export options fail and when the print options do not suit the
    // format, so one check covers both. A missing --guests reads as an empty path and is refused
    // the same way.
    const std::optional<PrintOptions> print =
        options ? printOptions(parser, options->format) : std::nullopt;
    const QString guestsPath = parser.value(QStringLiteral("guests"));
    if (!print || guestsPath.isEmpty())
        return wrongUsage(context, Usage);
    int exitCode = Success;
    const std::optional<Card> card = mergedCard(parser, context, exitCode);
    if (!card)
        return exitCode;
    Result<GuestList> guests = GuestListReader::read(guestsPath);
    if (!guests)
        return failed(context, guests.error());
    // The guest list is moved into GuestCards::make and is not used after this line.
    const Result<GuestCards> cards = GuestCards::make(*card, std::move(guests).value());
    if (!cards)
        return failed(context, cards.error());
    // Only the PDF path receives the print options, with an empty third argument. The picture path
    // uses the format, the quality and the output folder instead.
    const Result<MergeWriter::Outcome> outcome =
        options->format == FormatType::PDF
            ? MergeWriter::writePdf(*cards, options->out, {}, *print)
            : MergeWriter::writeImages(*cards, options->format, options->quality, options->out);
    if (!outcome)
        return failed(context, outcome.error());
    // Rows are counted from zero, so the first guest prints as "guest 1". The name in parentheses
    // appears only when guestName is non-empty, giving, e.g., "guest 1 (NAME): a text does not fit
    // its frame".
    for (const MergeWriter::Overfull &overfull : outcome->overfull) {
        const QString name = cards->guestName(overfull.row);
        context.err << "guest " << overfull.row + 1
                    << (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))
                    << ": a text does not fit its frame\n";
    }
    for (const QString &file : outcome->files)
        context.out << file << '\n';
    // The page count goes to stderr so that stdout holds only the written file names.
    if (options->format == FormatType::PDF)
        context.err << outcome->pages << " pages\n";
    return Success;
}

} // namespace

CliCommand mergeCommand()
{
    return {QStringLiteral("merge"),
            QStringLiteral("merge --card FILE|--template CATNAME N --guests FILE.csv"
                           " --format pdf|png|jpg [--quality Q] [--bleed MM] [--crop-marks]"
                           " [--sheet SHEET] [--per-sheet N] --out FILE.pdf|DIR\n"
                           "                        one card a guest, as one PDF (print sheets on"
                           " request) or pictures"),
            runMerge};
}

} // namespace velloria::cli
