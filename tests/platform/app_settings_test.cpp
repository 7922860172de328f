#include "platform/system/app_settings.h"

#include "temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

using velloria::AppSettings;

TEST(AppSettings, EnvironmentNameIsUpperSnakeCase)
{
    EXPECT_EQ(AppSettings::environmentName(AppSettings::AssetBaseUrl), u"VELLORIA_ASSET_BASE_URL");
    EXPECT_EQ(AppSettings::environmentName(AppSettings::AnalyticsEnabled),
              u"VELLORIA_ANALYTICS_ENABLED");
}

TEST(AppSettings, OverrideBeatsEnvironmentBeatsFileBeatsDefault)
{
    velloria::test::TempHome home;
    const QString file = home.file(QStringLiteral("settings.ini"));
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nsupportEmail=file@example.org\nstoreUrl=https://file.example.org\n");
    ini.close();

    qputenv("VELLORIA_STORE_URL", "https://env.example.org");
    AppSettings settings(file);
    EXPECT_EQ(settings.value(AppSettings::AnalyticsEnabled), u"true"); // shipped default
    EXPECT_EQ(settings.value(AppSettings::SupportEmail), u"file@example.org");
    EXPECT_EQ(settings.value(AppSettings::StoreUrl), u"https://env.example.org");
    settings.setOverride(AppSettings::StoreUrl, QStringLiteral("https://run.example.org"));
    EXPECT_EQ(settings.value(AppSettings::StoreUrl), u"https://run.example.org");
    qunsetenv("VELLORIA_STORE_URL");
}

TEST(AppSettings, AnalyticsSwitchReadsCommonSpellingsOfOff)
{
    for (const char *off : {"false", "0", "no", "OFF", " False "}) {
        qputenv("VELLORIA_ANALYTICS_ENABLED", off);
        EXPECT_FALSE(AppSettings(QStringLiteral("/nonexistent.ini")).analyticsEnabled()) << off;
    }
    qputenv("VELLORIA_ANALYTICS_ENABLED", "true");
    EXPECT_TRUE(AppSettings(QStringLiteral("/nonexistent.ini")).analyticsEnabled());
    qunsetenv("VELLORIA_ANALYTICS_ENABLED");
}
