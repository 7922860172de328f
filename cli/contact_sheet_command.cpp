/*
 * Runs the contact-sheet command: parses --category and --out, collects every category of the
 * loaded catalog in catalog order, keeps only one category when asked, paints the sheet and writes
 * it as a PNG. An unknown category key lists every key on err and exits 1.
 */
#include "contact_sheet_command.h"

#include "catalog/catalog_loader.h"
#include "command_input.h"
#include "contact_sheet.h"
#include "export/canvas_renderer.h"

#include <QCommandLineParser>

#include <algorithm>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("contact-sheet [--category KEY] --out FILE.png");

int runContactSheet(CliContext &context)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("category"), QString(), QStringLiteral("KEY")});
    parser.addOption({QStringLiteral("out"), QString(), QStringLiteral("FILE")});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    const QString out = parser.value(QStringLiteral("out"));
    // --out is required and no positional argument is taken; an empty "--out=" counts as missing.
    if (out.isEmpty() || !parser.positionalArguments().isEmpty())
        return wrongUsage(context, Usage);
    QList<Category> categories;
    // The keys are gathered alongside so that an unknown --category can list those that exist.
    QStringList keys;
    for (const ParentCategory &parent : CatalogLoader::load()) {
        for (const Category &category : parent.categories) {
            keys.append(category.catName);
            categories.append(category);
        }
    }
    if (parser.isSet(QStringLiteral("category"))) {
        const QString key = parser.value(QStringLiteral("category"));
        const auto named = [&key](const Category &category) { return category.catName == key; };
        // If two categories share a key, the first in catalog order is taken.
        const auto found = std::find_if(categories.cbegin(), categories.cend(), named);
        if (found == categories.cend()) {
            context.err << "velloria-cli: no category \"" << key << "\" (the keys are "
                        << keys.join(QStringLiteral(", ")) << ")\n";
            return DoesNotDecode;
        }
        categories = {*found};
    }
    // An empty result means the encoder failed; it is reported as exit 1 before any file is
    // touched.
    const QByteArray png = CanvasRenderer::encodePng(ContactSheet::paint(categories));
    if (png.isEmpty()) {
        context.err << "velloria-cli: the contact sheet could not be encoded\n";
        return DoesNotDecode;
    }
    return writeOutput(context, out, png);
}

} // namespace

CliCommand contactSheetCommand()
{
    return {QStringLiteral("contact-sheet"),
            QStringLiteral("contact-sheet [--category KEY] --out FILE.png\n"
                           "                        every card's thumbnail, captioned with its"
                           " category and number"),
            runContactSheet};
}

} // namespace velloria::cli
