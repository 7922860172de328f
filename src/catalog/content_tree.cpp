/*
 * Finds the content folder built with the app by trying three places around the executable's
 * folder in a fixed order, turns it into a file URL, and writes that URL into the settings only
 * when assetBaseUrl is blank.
 */
#include "content_tree.h"

#include "platform/system/app_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace velloria {

std::optional<QString> ContentTree::locate(const QString &executableDir)
{
    // The first candidate that is an existing folder wins. Its path is made canonical, so "../"
    // parts and symlinks are resolved.
    const QDir dir(executableDir);
    // The app sits at the top of a build folder, its tools (velloria-cli) one folder down.
    for (const QString &candidate :
         {dir.filePath(QStringLiteral("content")), dir.filePath(QStringLiteral("../content")),
          dir.filePath(QStringLiteral("../share/velloria/content"))}) {
        const QFileInfo info(candidate);
        if (info.isDir())
            return info.canonicalFilePath();
    }
    return std::nullopt;
}

std::optional<QString> ContentTree::baseUrl(const QString &executableDir)
{
    const std::optional<QString> folder = locate(executableDir);
    if (!folder)
        return std::nullopt;
    // The trailing "/" makes later relative paths resolve inside the folder rather than beside it.
    return QUrl::fromLocalFile(*folder + QLatin1Char('/')).toString(QUrl::FullyEncoded);
}

void ContentTree::applyDefault(AppSettings &settings)
{
    // A value of only spaces counts as empty, and any other value is left untouched.
    if (!settings.assetBaseUrl().trimmed().isEmpty())
        return;
    if (const std::optional<QString> base = baseUrl(QCoreApplication::applicationDirPath()))
        settings.setOverride(AppSettings::AssetBaseUrl, *base);
}

} // namespace velloria
