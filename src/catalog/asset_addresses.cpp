/*
 * Builds the text addresses of template assets by joining fixed path pieces to the stored base,
 * and names the bundled template resources. Each builder returns an empty string for a number
 * below 1. toUrl is the one step that checks an address, strictly, before it is turned into a
 * QUrl.
 */
#include "asset_addresses.h"

#include "platform/system/app_settings.h"

namespace velloria {

namespace {

QString plusForBlanks(QString part)
{
    // The argument is taken by value, so replace() changes only the local copy.
    return part.replace(QLatin1Char(' '), QLatin1Char('+'));
}

} // namespace

AssetAddresses::AssetAddresses(const QString &assetBaseUrl) : m_base(assetBaseUrl) {}

AssetAddresses::AssetAddresses(const AppSettings &settings) : m_base(settings.assetBaseUrl()) {}

QString AssetAddresses::makeThumbnailUrl(const QString &parentPart, const QString &categoryPart,
                                         qint64 number) const
{
    if (number < 1)
        return {};
    return m_base + QStringLiteral("TemplatesBrimwellAssets/Templates/") + plusForBlanks(parentPart)
           + QLatin1Char('/') + plusForBlanks(categoryPart) + QStringLiteral("/Thumbnails/")
           + QString::number(number) + QStringLiteral(".png");
}

QString AssetAddresses::makeGeneralBackgroundUrl(qint64 number) const
{
    if (number < 1)
        return {};
    return m_base + QStringLiteral("TemplatesBrimwellAssets/Backgrounds/General/")
           + QString::number(number) + QStringLiteral(".png");
}

QString AssetAddresses::makeGradientBackgroundUrl(qint64 number) const
{
    if (number < 1)
        return {};
    return m_base + QStringLiteral("TemplatesBrimwellAssets/Backgrounds/Gradients/")
           + QString::number(number) + QStringLiteral(".png");
}

QString AssetAddresses::templateResourceName(const QString &catName, qint64 number)
{
    if (number < 1 || catName.isEmpty())
        return {};
    // For example, catName "Flyers" and number 5 give "FlyersJson5".
    return catName + QStringLiteral("Json") + QString::number(number);
}

std::optional<QUrl> AssetAddresses::toUrl(const QString &address)
{
    if (address.isEmpty())
        return std::nullopt;
    // StrictMode makes malformed percent-encoding or stray characters invalidate the URL instead
    // of being repaired.
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace velloria
