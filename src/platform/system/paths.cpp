/*
 * Resolves the app's folders: with a non-empty root (from VELLORIA_HOME) each lies under that
 * root, otherwise Qt's standard writable locations are used. The defaults file and Documents
 * folder are built on top of appDataDir(), and ensured() creates a folder before use.
 */
#include "paths.h"

#include <QDir>
#include <QStandardPaths>

namespace velloria {

Paths::Paths(QString root) : m_root(std::move(root)) {}

Paths Paths::fromEnvironment()
{
    return Paths(qEnvironmentVariable("VELLORIA_HOME"));
}

QString Paths::appDataDir() const
{
    // With the root /home/x/v this gives /home/x/v/data, so the defaults file becomes
    // /home/x/v/data/defaults.ini.
    if (!m_root.isEmpty())
        return m_root + QStringLiteral("/data");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString Paths::userDefaultsFile() const
{
    return appDataDir() + QStringLiteral("/defaults.ini");
}

QString Paths::documentsDir() const
{
    return appDataDir() + QStringLiteral("/Documents");
}

QString Paths::cacheDir() const
{
    if (!m_root.isEmpty())
        return m_root + QStringLiteral("/cache");
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString Paths::picturesDir() const
{
    if (!m_root.isEmpty())
        return m_root + QStringLiteral("/Pictures");
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString Paths::ensured(const QString &dir)
{
    // mkpath also succeeds when the folder already exists; an empty result means the folder could
    // not be had, so callers test isEmpty().
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    return dir;
}

} // namespace velloria
