#include "render_command.h"

#include "card_options.h"
#include "command_input.h"
#include "export/canvas_renderer.h"

#include <QCommandLineParser>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral(
    "render (CATNAME N | --file FILE | --card FILE.velloria) --format jpg|png|pdf "
    "[--quality low|medium|high] --out FILE");

QByteArray encodedCard(const Card &card, const ExportOptions &options)
{
    if (options.format == FormatType::PDF) {
        const Result<QByteArray> pdf = CanvasRenderer::renderPdf(card);
        return pdf ? *pdf : QByteArray();
    }
    const QImage image = CanvasRenderer::renderImage(card);
    return options.format == FormatType::PNG
               ? CanvasRenderer::encodePng(image)
               : CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(options.quality));
}

// The card a template document builds.
std::optional<Card> shippedCard(const QCommandLineParser &parser, CliContext &context, int &exitCode)
{
    const Input input = readTemplateInput(parser, context, Usage);
    if (!input.bytes) {
        exitCode = input.exitCode;
        return std::nullopt;
    }
    return templateCard(*input.bytes, context, exitCode);
}

// The card a card file keeps, as the app opens it.
std::optional<Card> fileCard(const QCommandLineParser &parser, CliContext &context, int &exitCode)
{
    if (parser.isSet(QStringLiteral("file")) || !parser.positionalArguments().isEmpty()) {
        exitCode = wrongUsage(context, Usage);
        return std::nullopt;
    }
    return keptCard(parser.value(QStringLiteral("card")), context, exitCode);
}

int runRender(CliContext &context)
{
    QCommandLineParser parser;
    addFileOption(parser);
    addExportOptions(parser);
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const std::optional<ExportOptions> options = exportOptions(parser);
    if (!options)
        return wrongUsage(context, Usage);
    int exitCode = Success;
    const std::optional<Card> card = parser.isSet(QStringLiteral("card"))
                                         ? fileCard(parser, context, exitCode)
                                         : shippedCard(parser, context, exitCode);
    if (!card)
        return exitCode;
    const QByteArray encoded = encodedCard(*card, *options);
    if (encoded.isEmpty()) {
        context.err << "velloria-cli: the card could not be rendered\n";
        return DoesNotDecode;
    }
    return writeOutput(context, options->out, encoded);
}

} // namespace

CliCommand renderCommand()
{
    return {QStringLiteral("render"),
            QStringLiteral("render CATNAME N|--file FILE|--card FILE --format jpg|png|pdf [--quality Q]"
                           " --out FILE\n"
                           "                        the card exported as an image or PDF"),
            runRender};
}

} // namespace velloria::cli
