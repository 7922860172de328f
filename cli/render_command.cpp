#include "render_command.h"

#include "cards/card_file.h"
#include "command_input.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "export/canvas_renderer.h"
#include "export/export_format.h"

#include <QCommandLineParser>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral(
    "render (CATNAME N | --file FILE | --card FILE.velloria) --format jpg|png|pdf "
    "[--quality low|medium|high] --out FILE");

struct Options {
    FormatType format = FormatType::JPG;
    QualityType quality = QualityType::Low;
    QString out;
};

// A parser's value of an option, nothing when it is absent.
std::optional<QString> optionValue(const QCommandLineParser &parser, const QString &name)
{
    return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
}

std::optional<Options> takeOptions(const QCommandLineParser &parser)
{
    const std::optional<QString> format = optionValue(parser, QStringLiteral("format"));
    const std::optional<QString> quality = optionValue(parser, QStringLiteral("quality"));
    const std::optional<QString> out = optionValue(parser, QStringLiteral("out"));
    if (!format || !out || out->isEmpty())
        return std::nullopt;
    Options options;
    options.out = *out;
    bool known = false;
    for (const FormatType type : {FormatType::JPG, FormatType::PNG, FormatType::PDF}) {
        if (format->compare(formatName(type), Qt::CaseInsensitive) == 0) {
            options.format = type;
            known = true;
        }
    }
    if (!known)
        return std::nullopt;
    if (quality) {
        known = false;
        for (const QualityType type : {QualityType::Low, QualityType::Medium, QualityType::High}) {
            if (quality->compare(qualityName(type), Qt::CaseInsensitive) == 0) {
                options.quality = type;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return options;
}

QByteArray encodedCard(const Card &card, const Options &options)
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
std::optional<Card> templateCard(const QCommandLineParser &parser, CliContext &context, int &exitCode)
{
    const Input input = readTemplateInput(parser, context, Usage);
    if (!input.bytes) {
        exitCode = input.exitCode;
        return std::nullopt;
    }
    const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(*input.bytes);
    if (!root) {
        context.err << "velloria-cli: the template does not decode: " << root.error().message << '\n';
        exitCode = DoesNotDecode;
        return std::nullopt;
    }
    Card card;
    TemplateCardBuilder::build(*root, Card::DefaultWidth, card);
    return card;
}

// The card a card file keeps, as the app opens it.
std::optional<Card> keptCard(const QCommandLineParser &parser, CliContext &context, int &exitCode)
{
    if (parser.isSet(QStringLiteral("file")) || !parser.positionalArguments().isEmpty()) {
        exitCode = wrongUsage(context, Usage);
        return std::nullopt;
    }
    const Input input = readInputFile(parser.value(QStringLiteral("card")), context.err);
    if (!input.bytes) {
        exitCode = input.exitCode;
        return std::nullopt;
    }
    Result<CardDocument> document = CardFile::decode(*input.bytes);
    if (!document) {
        context.err << "velloria-cli: " << document.error().message << '\n';
        exitCode = DoesNotDecode;
        return std::nullopt;
    }
    return std::move(document).value().card;
}

int runRender(CliContext &context)
{
    QCommandLineParser parser;
    addFileOption(parser);
    parser.addOptions({{QStringLiteral("card"), QString(), QStringLiteral("FILE")},
                       {QStringLiteral("format"), QString(), QStringLiteral("FORMAT")},
                       {QStringLiteral("quality"), QString(), QStringLiteral("QUALITY")},
                       {QStringLiteral("out"), QString(), QStringLiteral("FILE")}});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const std::optional<Options> options = takeOptions(parser);
    if (!options)
        return wrongUsage(context, Usage);
    int exitCode = Success;
    const std::optional<Card> card = parser.isSet(QStringLiteral("card"))
                                         ? keptCard(parser, context, exitCode)
                                         : templateCard(parser, context, exitCode);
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
