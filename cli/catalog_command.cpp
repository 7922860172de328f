/*
 * Implements "catalog FILE" as a round trip: the file is read, decoded into a CategoryModal and
 * encoded back, and the encoded text is printed.
 */
#include "catalog_command.h"

#include "catalog/catalog_decoder.h"
#include "catalog/catalog_encoder.h"
#include "command_input.h"

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("catalog FILE");

int runCatalog(CliContext &context)
{
    // Exactly one argument, the file path, is accepted; none or several is wrong usage.
    if (context.arguments.size() != 1)
        return wrongUsage(context, Usage);
    const Input input = readInputFile(context.arguments.first(), context.err);
    if (!input.bytes)
        return input.exitCode;
    const QByteArray &bytes = *input.bytes;
    const Result<CategoryModal> catalog = CatalogDecoder::decode(bytes);
    if (!catalog) {
        context.err << "error: " << catalog.error().message << '\n';
        return DoesNotDecode;
    }
    // Encoding can fail too; it is reported like a decode failure, with exit 1.
    const Result<QByteArray> text = CatalogEncoder::encode(*catalog);
    if (!text) {
        context.err << "error: " << text.error().message << '\n';
        return DoesNotDecode;
    }
    context.out << QString::fromUtf8(*text) << '\n';
    return Success;
}

} // namespace

CliCommand catalogCommand()
{
    return {QStringLiteral("catalog"),
            QStringLiteral("catalog FILE          decode a catalog and print it encoded again"),
            runCatalog};
}

} // namespace velloria::cli
