/*
 * Runs render: it takes a card from a shipped template (CATNAME N or --file) or from a card file
 * (--card). It then either encodes the card plainly as PDF, PNG or JPEG, or, when the print
 * options are not plain, lays copies of it onto a print sheet as a PDF. Both paths end in
 * writeOutput with the finished bytes. Usage mistakes return WrongUsage; a card that cannot be
 * laid out or rendered prints one line and returns DoesNotDecode.
 */
#include "render_command.h"

#include "card_options.h"
#include "command_input.h"
#include "export/canvas_renderer.h"
#include "export/print_pdf_writer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral(
    "render (CATNAME N | --file FILE | --card FILE.velloria) --format jpg|png|pdf "
    "[--quality low|medium|high] [--bleed MM] [--crop-marks] [--sheet a4|letter|a5[-landscape]] "
    "[--per-sheet 1|2|4] --out FILE");

// An empty result stands for failure: a failed PDF render becomes an empty array, which runRender
// reports as "could not be rendered". Quality matters only for JPEG, through
// jpegCompressionFactor; PNG ignores it.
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

// The print-ready PDF of one sheet with the card in every place of it, as the export screen
// writes it. The writer paints to a file, so it is made in a temporary folder and read back for
// writeOutput, which knows how to write to devices and pipes.
Result<QByteArray> printReadyPdf(const Card &card, const PrintLayout &layout)
{
    // The temporary folder is removed when dir goes out of scope, so the PDF has to be read back
    // before this function returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Error{QStringLiteral("a temporary folder could not be made: %1").arg(dir.errorString())};
    const QString path = dir.filePath(QStringLiteral("card.pdf"));
    PrintPdfWriter writer(path, layout);
    // One addCard call per slot of the layout puts the same card in every place on the sheet; the
    // first error stops the loop and is returned.
    for (qsizetype i = 0; i < layout.cardSlots().size(); ++i) {
        if (std::optional<Error> error = writer.addCard(card))
            return *error;
    }
    // finish must run before the file is opened, or the bytes read back would not be a complete
    // PDF.
    if (std::optional<Error> error = writer.finish())
        return *error;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{file.errorString()};
    return file.readAll();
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
    // --card excludes both --file and the positional CATNAME N, so mixing the two sources is wrong
    // usage.
    if (parser.isSet(QStringLiteral("file")) || !parser.positionalArguments().isEmpty()) {
        exitCode = wrongUsage(context, Usage);
        return std::nullopt;
    }
    return keptCard(parser.value(QStringLiteral("card")), context, exitCode);
}

int writePrintReady(CliContext &context, const Card &card, const PrintOptions &print,
                    const QString &out)
{
    // The layout is built from the card's canvas size and the print options. A refusal here comes
    // before any rendering and is reported without the "could not be rendered" wording.
    const Result<PrintLayout> layout = PrintLayout::make(card.canvasSize, print);
    if (!layout) {
        context.err << "velloria-cli: " << layout.error().message << '\n';
        return DoesNotDecode;
    }
    const Result<QByteArray> pdf = printReadyPdf(card, *layout);
    if (!pdf) {
        context.err << "velloria-cli: the card could not be rendered: " << pdf.error().message
                    << '\n';
        return DoesNotDecode;
    }
    return writeOutput(context, out, *pdf);
}

int runRender(CliContext &context)
{
    QCommandLineParser parser;
    addFileOption(parser);
    addExportOptions(parser);
    addPrintOptions(parser);
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const std::optional<ExportOptions> options = exportOptions(parser);
    const std::optional<PrintOptions> print =
        options ? printOptions(parser, options->format) : std::nullopt;
    // print is empty when either the export options or the print options were refused, and both
    // cases are a usage mistake.
    if (!print)
        return wrongUsage(context, Usage);
    int exitCode = Success;
    // --card selects the card-file path; every other case goes through readTemplateInput, which
    // takes CATNAME N or --file.
    const std::optional<Card> card = parser.isSet(QStringLiteral("card"))
                                         ? fileCard(parser, context, exitCode)
                                         : shippedCard(parser, context, exitCode);
    if (!card)
        return exitCode;
    // Options that are not plain switch to the print-sheet path, which writes a PDF regardless of
    // the plain encoders below.
    if (!print->isPlain())
        return writePrintReady(context, *card, *print, options->out);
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
                           " [--bleed MM] [--crop-marks] [--sheet SHEET] [--per-sheet N]"
                           " --out FILE\n"
                           "                        the card exported as an image or PDF,"
                           " the PDF print-ready on request"),
            runRender};
}

} // namespace velloria::cli
