#include "urls_command.h"

#include "catalog/asset_addresses.h"
#include "catalog/asset_base.h"
#include "command_input.h"

#include <optional>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral(
    "urls thumbnail P C N | urls general N | urls gradient N | urls resource CATNAME N");

// A template or background number: decimal digits only, from 1.
std::optional<qint64> number(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

int runUrls(CliContext &context)
{
    const QStringList &args = context.arguments;
    if (args.isEmpty())
        return wrongUsage(context, Usage);
    const QString kind = args.first();
    qsizetype expected = 0; // the argument count of each kind, its own name included
    if (kind == u"thumbnail")
        expected = 4;
    else if (kind == u"resource")
        expected = 3;
    else if (kind == u"general" || kind == u"gradient")
        expected = 2;
    if (expected == 0 || args.size() != expected)
        return wrongUsage(context, Usage);
    const std::optional<qint64> n = number(args.last());
    if (!n)
        return wrongUsage(context, Usage);

    if (kind == u"resource") {
        context.out << AssetAddresses::templateResourceName(args[1], *n) << '\n';
        return Success;
    }
    // The setting is checked by the app's rule wherever it came from (the environment, the
    // settings file or --asset-base), so what is printed is what the app would load.
    const Result<QUrl> root = AssetBase::validate(context.settings.assetBaseUrl());
    if (!root) {
        context.err << "velloria-cli: " << root.error().message << '\n';
        return WrongUsage;
    }
    const AssetAddresses addresses(AssetBase::baseText(*root));
    QString text;
    if (kind == u"thumbnail")
        text = addresses.makeThumbnailUrl(args[1], args[2], *n);
    else if (kind == u"general")
        text = addresses.makeGeneralBackgroundUrl(*n);
    else
        text = addresses.makeGradientBackgroundUrl(*n);
    context.out << text << '\n';
    return Success;
}

} // namespace

CliCommand urlsCommand()
{
    return {QStringLiteral("urls"),
            QStringLiteral("urls KIND ARGUMENTS   print an address: thumbnail P C N | general N |\n"
                           "                        gradient N | resource CATNAME N"),
            runUrls};
}

} // namespace velloria::cli
