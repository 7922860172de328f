/*
 * Parses the options shared by the card-exporting commands and loads the card they start from.
 * addExportOptions and addPrintOptions register options on a QCommandLineParser. exportOptions and
 * printOptions read that parser after it has processed the arguments and return nothing for wrong
 * usage. templateCard and keptCard build a Card from a template document or a kept card file,
 * reporting failures on err and through exitCode.
 */
#include "card_options.h"

#include "cards/card_file.h"
#include "command_input.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"

#include <QCommandLineParser>

#include <tuple>
#include <utility>

namespace velloria::cli {

namespace {

// A parser's value of an option, nothing when it is absent.
std::optional<QString> optionValue(const QCommandLineParser &parser, const QString &name)
{
    // isSet tells an absent option from one given an empty value, which comes back as an empty
    // string.
    return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
}

// Shared by addPrintOptions and printOptions, so the names an option is registered and looked up
// under stay the same.
const QString BleedOption = QStringLiteral("bleed");
const QString CropMarksOption = QStringLiteral("crop-marks");
const QString SheetOption = QStringLiteral("sheet");
const QString PerSheetOption = QStringLiteral("per-sheet");

// The sheet and whether it is turned; nothing for an unknown name.
std::optional<std::pair<PrintOptions::Sheet, bool>> sheetNamed(const QString &name)
{
    static const QString Landscape = QStringLiteral("-landscape");
    // The suffix matches in any case, so "A4-Landscape" gives paper "A4" and landscape true; a
    // bare "-landscape" leaves an empty paper, which matches no sheet.
    const bool landscape = name.endsWith(Landscape, Qt::CaseInsensitive);
    const QString paper = landscape ? name.chopped(Landscape.size()) : name;
    const struct {
        QString name;
        PrintOptions::Sheet sheet;
    } sheets[] = {{QStringLiteral("a4"), PrintOptions::Sheet::A4},
                  {QStringLiteral("letter"), PrintOptions::Sheet::Letter},
                  {QStringLiteral("a5"), PrintOptions::Sheet::A5}};
    // The paper is matched against the three known names, ignoring case.
    for (const auto &known : sheets) {
        if (paper.compare(known.name, Qt::CaseInsensitive) == 0)
            return std::pair(known.sheet, landscape);
    }
    return std::nullopt;
}

} // namespace

void addPrintOptions(QCommandLineParser &parser)
{
    parser.addOptions({{BleedOption, QString(), QStringLiteral("MM")},
                       {CropMarksOption, QString()},
                       {SheetOption, QString(), QStringLiteral("SHEET")},
                       {PerSheetOption, QString(), QStringLiteral("N")}});
}

std::optional<PrintOptions> printOptions(const QCommandLineParser &parser, FormatType format)
{
    PrintOptions options;
    // With no print option, the default-constructed options are returned whatever the format, so
    // JPG and PNG exports pass.
    const bool given = parser.isSet(BleedOption) || parser.isSet(CropMarksOption)
                       || parser.isSet(SheetOption) || parser.isSet(PerSheetOption);
    if (!given)
        return options;
    // Any print option with a format other than PDF is refused.
    if (format != FormatType::PDF)
        return std::nullopt;
    if (parser.isSet(BleedOption)) {
        bool number = false;
        options.bleedMm = parser.value(BleedOption).toDouble(&number);
        // Written this way round so that NaN is refused too.
        if (!number || !(options.bleedMm >= 0 && options.bleedMm <= 5))
            return std::nullopt;
    }
    // Crop marks are a flag: on only when the option appears.
    options.cropMarks = parser.isSet(CropMarksOption);
    if (parser.isSet(SheetOption)) {
        const auto sheet = sheetNamed(parser.value(SheetOption));
        if (!sheet)
            return std::nullopt;
        // Unpacks the pair into the sheet and whether it is turned.
        std::tie(options.sheet, options.landscape) = *sheet;
    }
    if (parser.isSet(PerSheetOption)) {
        static const QStringList Counts{QStringLiteral("1"), QStringLiteral("2"),
                                        QStringLiteral("4")};
        const QString count = parser.value(PerSheetOption);
        // Values are matched as exact strings, so "02" or "4.0" is refused even though it would
        // parse as a valid number.
        if (!Counts.contains(count))
            return std::nullopt;
        options.perSheet = count.toInt();
    }
    return options;
}

void addExportOptions(QCommandLineParser &parser)
{
    parser.addOptions({{QStringLiteral("card"), QString(), QStringLiteral("FILE")},
                       {QStringLiteral("format"), QString(), QStringLiteral("FORMAT")},
                       {QStringLiteral("quality"), QString(), QStringLiteral("QUALITY")},
                       {QStringLiteral("out"), QString(), QStringLiteral("PATH")}});
}

std::optional<ExportOptions> exportOptions(const QCommandLineParser &parser)
{
    const std::optional<QString> format = optionValue(parser, QStringLiteral("format"));
    const std::optional<QString> quality = optionValue(parser, QStringLiteral("quality"));
    const std::optional<QString> out = optionValue(parser, QStringLiteral("out"));
    // An empty --out counts as missing; an empty --format is not caught here but fails in
    // formatNamed.
    if (!format || !out || out->isEmpty())
        return std::nullopt;
    const std::optional<FormatType> type = formatNamed(*format);
    // Without --quality the quality is low; a quality that is given but unknown is refused.
    const std::optional<QualityType> compression =
        quality ? qualityNamed(*quality) : std::optional(QualityType::Low);
    if (!type || !compression)
        return std::nullopt;
    return ExportOptions{*type, *compression, *out};
}

std::optional<FormatType> formatNamed(const QString &name)
{
    // Each type's formatName spelling is compared with the name, ignoring case.
    for (const FormatType type : {FormatType::JPG, FormatType::PNG, FormatType::PDF}) {
        if (name.compare(formatName(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

std::optional<QualityType> qualityNamed(const QString &name)
{
    for (const QualityType type : {QualityType::Low, QualityType::Medium, QualityType::High}) {
        if (name.compare(qualityName(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

std::optional<Card> templateCard(const QByteArray &document, CliContext &context, int &exitCode)
{
    // decode reports failure through Result; its message follows a fixed prefix on err.
    const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(document);
    if (!root) {
        context.err << "velloria-cli: the template does not decode: " << root.error().message << '\n';
        exitCode = DoesNotDecode;
        return std::nullopt;
    }
    Card card;
    // The decoded template is built into a fresh card at Card::DefaultWidth.
    TemplateCardBuilder::build(*root, Card::DefaultWidth, card);
    return card;
}

std::optional<Card> keptCard(const QString &path, CliContext &context, int &exitCode)
{
    const Input input = readInputFile(path, context.err);
    // readInputFile has already said what went wrong on err, so only its exit code is passed on.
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
    // Only the card of the decoded document is returned; the rest of the document is dropped.
    return std::move(document).value().card;
}

} // namespace velloria::cli
