/*
 * Checks how AssetAddresses joins a base with fixed folder names to make thumbnail, background and
 * template resource addresses. It also checks that numbers below one give nothing, and which built
 * strings toUrl accepts as a URL. The base comes either from a string or from an AppSettings
 * override.
 */
#include "catalog/asset_addresses.h"

#include "platform/system/app_settings.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// The base ends in a slash, so each expected path is appended to it directly.
const QString Base = QStringLiteral("https://cdn.example.org/");

} // namespace

TEST(AssetAddresses, BuildsEveryAddressFromTheBase)
{
    const AssetAddresses addresses(Base);
    const struct {
        QString address;
        const char *expected;
    } cases[] = {
        // The strip loads by title, the editor is handed the address built from the key.
        {addresses.makeThumbnailUrl(QStringLiteral("Save the Date"), QStringLiteral("Pool Party"), 1),
         "TemplatesBrimwellAssets/Templates/Save+the+Date/Pool+Party/Thumbnails/1.png"},
        {addresses.makeThumbnailUrl(QStringLiteral("Save the Date"), QStringLiteral("PoolParty"), 1),
         "TemplatesBrimwellAssets/Templates/Save+the+Date/PoolParty/Thumbnails/1.png"},
        {addresses.makeThumbnailUrl(QStringLiteral("Invitation"), QStringLiteral("Birthday"), 10),
         "TemplatesBrimwellAssets/Templates/Invitation/Birthday/Thumbnails/10.png"},
        // Only blanks change; other characters pass through untouched.
        {addresses.makeThumbnailUrl(QStringLiteral("A&B"), QStringLiteral("x%20y  z"), 2),
         "TemplatesBrimwellAssets/Templates/A&B/x%20y++z/Thumbnails/2.png"},
        {addresses.makeGeneralBackgroundUrl(10),
         "TemplatesBrimwellAssets/Backgrounds/General/10.png"},
        {addresses.makeGradientBackgroundUrl(14),
         "TemplatesBrimwellAssets/Backgrounds/Gradients/14.png"},
    };
    // Each expected string is only the part after the base.
    for (const auto &c : cases)
        EXPECT_EQ(c.address, Base + QString::fromUtf8(c.expected));
}

TEST(AssetAddresses, NamesTemplateDocumentsByTheUnchangedKey)
{
    // The key is used as written, blanks included, with Json and the number appended: PoolParty
    // and 5 give PoolPartyJson5.
    EXPECT_EQ(AssetAddresses::templateResourceName(QStringLiteral("PoolParty"), 5),
              u"PoolPartyJson5");
    EXPECT_EQ(AssetAddresses::templateResourceName(QStringLiteral("Save the Date"), 12),
              u"Save the DateJson12");
}

TEST(AssetAddresses, NumbersBelowOneGiveNoAddress)
{
    const AssetAddresses addresses(Base);
    // Both 0 and -1 give an empty string from every builder.
    for (const qint64 n : {qint64(0), qint64(-1)}) {
        EXPECT_TRUE(addresses.makeThumbnailUrl(QStringLiteral("P"), QStringLiteral("C"), n).isEmpty());
        EXPECT_TRUE(addresses.makeGeneralBackgroundUrl(n).isEmpty());
        EXPECT_TRUE(addresses.makeGradientBackgroundUrl(n).isEmpty());
        EXPECT_TRUE(AssetAddresses::templateResourceName(QStringLiteral("P"), n).isEmpty());
    }
}

TEST(AssetAddresses, OnlyValidUrlsLeadToARequest)
{
    const AssetAddresses addresses(Base);
    EXPECT_TRUE(AssetAddresses::toUrl(
        addresses.makeThumbnailUrl(QStringLiteral("Save the Date"), QStringLiteral("Pool Party"), 1)));
    // A brace passes through the builder untouched and stops the address from parsing. An empty
    // address and a bad percent escape also give no URL.
    EXPECT_FALSE(AssetAddresses::toUrl(
        addresses.makeThumbnailUrl(QStringLiteral("Save the Date"), QStringLiteral("Pool{Party"), 1)));
    EXPECT_FALSE(AssetAddresses::toUrl(addresses.makeGeneralBackgroundUrl(0)));
    EXPECT_FALSE(AssetAddresses::toUrl(QStringLiteral("https://cdn.example.org/%zz.png")));
}

TEST(AssetAddresses, TakesTheBaseFromTheSetting)
{
    // The override, not the settings file, supplies the base here.
    AppSettings settings(QStringLiteral("/nonexistent/settings.ini"));
    settings.setOverride(AppSettings::AssetBaseUrl, Base);
    EXPECT_EQ(AssetAddresses(settings).makeGradientBackgroundUrl(1),
              Base + QStringLiteral("TemplatesBrimwellAssets/Backgrounds/Gradients/1.png"));
}
