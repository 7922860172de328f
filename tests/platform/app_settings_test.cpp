/*
 * Checks how AppSettings looks up a value and how it saves. A value comes from this run's override
 * first, then from a VELLORIA_ environment variable named by environmentName, then from the ini
 * file, then from a shipped default. Tests that set environment variables unset them before they
 * end, since the process environment outlives each test. save is expected to return an empty
 * optional on success and an Error on failure. It must keep keys it was not given and must refuse
 * any path that is not a regular file.
 */
#include "platform/system/app_settings.h"

#include "temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

using velloria::AppSettings;

TEST(AppSettings, EnvironmentNameIsUpperSnakeCase)
{
    // The key name is written in upper case with underscores between its words, after a VELLORIA_
    // prefix.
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
    // The file also sets storeUrl, but the environment variable wins, while supportEmail, which
    // only the file sets, comes from the file.
    EXPECT_EQ(settings.value(AppSettings::StoreUrl), u"https://env.example.org");
    settings.setOverride(AppSettings::StoreUrl, QStringLiteral("https://run.example.org"));
    EXPECT_EQ(settings.value(AppSettings::StoreUrl), u"https://run.example.org");
    // Cleared so that later tests see no store URL in the environment.
    qunsetenv("VELLORIA_STORE_URL");
}

TEST(AppSettings, AnalyticsSwitchReadsCommonSpellingsOfOff)
{
    // Case and surrounding spaces are ignored, so "OFF" and " False " both read as off.
    for (const char *off : {"false", "0", "no", "OFF", " False "}) {
        qputenv("VELLORIA_ANALYTICS_ENABLED", off);
        // No file exists at this path, so only the environment and the defaults apply.
        EXPECT_FALSE(AppSettings(QStringLiteral("/nonexistent.ini")).analyticsEnabled()) << off;
    }
    qputenv("VELLORIA_ANALYTICS_ENABLED", "true");
    EXPECT_TRUE(AppSettings(QStringLiteral("/nonexistent.ini")).analyticsEnabled());
    qunsetenv("VELLORIA_ANALYTICS_ENABLED");
}

TEST(AppSettings, SaveKeepsOtherKeysAndNeverReplacesWhatIsNotARegularFile)
{
    velloria::test::TempHome home;
    // Neither folder on this path exists yet, so the first save has to create them.
    const QString file = home.file(QStringLiteral("new/folder/settings.ini"));
    AppSettings settings(file);
    settings.setOverride(AppSettings::ConfigUrl, QStringLiteral("https://run.example.org/config"));
    // An empty optional means the save worked, hence ASSERT_FALSE.
    ASSERT_FALSE(settings.save({{AppSettings::SupportEmail, QStringLiteral("a@example.org")}}));
    ASSERT_FALSE(settings.save({{AppSettings::ConfigUrl, QStringLiteral("https://gw.example.org/config")}}));
    EXPECT_EQ(settings.value(AppSettings::ConfigUrl), u"https://gw.example.org/config")
        << "what was saved wins over this run's override";
    const AppSettings reread(file);
    // The second save wrote only ConfigUrl, yet SupportEmail from the first save is still in the
    // file.
    EXPECT_EQ(reread.value(AppSettings::SupportEmail), u"a@example.org");
    EXPECT_EQ(reread.storedValue(AppSettings::ConfigUrl), u"https://gw.example.org/config");

    // A FIFO is neither read (which would wait for a writer for ever) nor replaced.
    const QString fifo = home.file(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    AppSettings refused(fifo);
    // The FIFO is not read, so the shipped default answers.
    EXPECT_EQ(refused.value(AppSettings::SupportEmail), u"support@velloria.app");
    const std::optional<velloria::Error> error =
        refused.save({{AppSettings::ConfigUrl, QStringLiteral("https://gw.example.org/config")}});
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.contains(u"not a regular file")) << error->message.toStdString();
    // The FIFO must still stand, not be replaced by a regular file.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}
