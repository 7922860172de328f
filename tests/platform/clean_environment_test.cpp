/*
 * Checks that the test process is cut off from the settings of whoever runs it. The environment
 * may hold no variable with the app's prefix except VELLORIA_HOME. AppSettings must show its
 * defaults with no settings file on disk. Every per-user folder, whether it comes from Paths or
 * from QStandardPaths, must lie under one root: the parent of the home folder, inside the system
 * temp folder.
 */
#include "platform/system/app_settings.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

using velloria::AppSettings;
using velloria::Paths;

// Every test binary starts from its own clean environment, whatever the person running the tests
// has set: their settings must not change what the tests see, nor send tests to their servers.
TEST(CleanEnvironment, NoSettingOfThePersonReachesTheTests)
{
    const QStringList keys = QProcessEnvironment::systemEnvironment().keys();
    for (const QString &key : keys) {
        if (key.startsWith(u"VELLORIA_")) {
            // This fails once for each prefixed variable other than VELLORIA_HOME, and names the
            // offending key in the failure.
            EXPECT_EQ(key, u"VELLORIA_HOME");
        }
    }
    // A default-constructed AppSettings reads from this environment, so these checks catch any
    // value leaking in from a real settings file.
    const AppSettings settings;
    EXPECT_TRUE(settings.assetBaseUrl().isEmpty());
    EXPECT_TRUE(settings.analyticsEnabled());
    EXPECT_FALSE(QFile::exists(settings.settingsFile()));
}

TEST(CleanEnvironment, EveryPerUserFolderIsATemporaryOne)
{
    const QString home = QDir::homePath();
    // QFileInfo::path() drops the last segment, so a home of <temp>/velloria-tests-X/h gives the
    // root <temp>/velloria-tests-X.
    const QString root = QFileInfo(home).path();
    EXPECT_TRUE(root.startsWith(QDir::tempPath() + QStringLiteral("/velloria-tests-"))) << home.toStdString();

    const Paths paths = Paths::fromEnvironment();
    const QStandardPaths::StandardLocation locations[] = {
        QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation,
        QStandardPaths::CacheLocation, QStandardPaths::GenericDataLocation,
        QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation};
    // The settings file goes in the list with the folders, because it must sit under the temporary
    // root too.
    QStringList folders = {paths.appDataDir(), paths.cacheDir(), paths.picturesDir(),
                           AppSettings().settingsFile()};
    for (const QStandardPaths::StandardLocation location : locations)
        folders.append(QStandardPaths::writableLocation(location));
    // Adding the slash stops a sibling such as <temp>/velloria-tests-X2 from passing as a folder
    // inside <temp>/velloria-tests-X.
    for (const QString &folder : std::as_const(folders))
        EXPECT_TRUE(folder.startsWith(root + u'/')) << folder.toStdString();
}
