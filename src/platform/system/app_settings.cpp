/*
 * Resolves settings from four layers read at different times: the shipped defaults and the
 * settings file are read once in the constructor, the environment is asked on every value() call,
 * and overrides live only in memory. save() writes the file, then folds the written values into
 * the file layer and drops their overrides, so later reads agree with the disk without reading it
 * again.
 */
#include "app_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace velloria {

namespace {

QHash<QString, QString> readIni(const QString &path)
{
    // Gives an empty map for a missing path or one that is not a file; a path starting with ':' is
    // a Qt resource and is read without that check.
    QHash<QString, QString> values;
    // Opening a FIFO or a device would wait or read without end; only a file is settings.
    if (!path.startsWith(u':') && !QFileInfo(path).isFile())
        return values;
    QSettings ini(path, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    for (const QString &key : keys)
        values.insert(key, ini.value(key).toString());
    return values;
}

} // namespace

AppSettings::AppSettings(const QString &settingsFile) : m_settingsFile(settingsFile)
{
    if (m_settingsFile.isEmpty())
        m_settingsFile = qEnvironmentVariable("VELLORIA_SETTINGS");
    if (m_settingsFile.isEmpty())
        m_settingsFile = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                         + QStringLiteral("/settings.ini");
    m_defaults = readIni(QStringLiteral(":/settings/defaults.ini"));
    m_fromFile = readIni(m_settingsFile);
}

// Example: "assetBaseUrl" gets an underscore before each capital and is upper-cased, giving
// "VELLORIA_ASSET_BASE_URL"; a key that began with a capital would give two underscores after the
// prefix.
QString AppSettings::environmentName(const QString &key)
{
    QString name = QStringLiteral("VELLORIA_");
    for (const QChar c : key) {
        if (c.isUpper())
            name += QLatin1Char('_');
        name += c.toUpper();
    }
    return name;
}

QString AppSettings::value(const QString &key) const
{
    if (const auto it = m_overrides.constFind(key); it != m_overrides.cend())
        return *it;
    // The environment is read on each call, so a variable set after construction still wins over
    // the file.
    const QByteArray env = environmentName(key).toUtf8();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    if (const auto it = m_fromFile.constFind(key); it != m_fromFile.cend())
        return *it;
    return m_defaults.value(key);
}

void AppSettings::setOverride(const QString &key, const QString &value)
{
    m_overrides.insert(key, value);
}

bool AppSettings::isSetByEnvironment(const QString &key)
{
    return qEnvironmentVariableIsSet(environmentName(key).toUtf8().constData());
}

std::optional<Error> AppSettings::save(const QHash<QString, QString> &values)
{
    const QFileInfo info(m_settingsFile);
    const QString where = QDir::toNativeSeparators(m_settingsFile);
    if (info.exists() && !info.isFile())
        return Error{QStringLiteral("The settings file %1 is not a regular file; it was left "
                                    "alone.")
                         .arg(where)};
    if (!QDir().mkpath(info.absolutePath()))
        return Error{QStringLiteral("The folder of the settings file %1 could not be made.")
                         .arg(where)};
    // QSettings writes the whole file through a temporary file renamed over it.
    QSettings ini(m_settingsFile, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ini.setValue(it.key(), it.value());
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return Error{QStringLiteral("The settings file %1 could not be written.").arg(where)};
    // Reached only after the write succeeded; on failure the in-memory layers stay as they were.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        m_fromFile.insert(it.key(), it.value());
        m_overrides.remove(it.key());
    }
    return std::nullopt;
}

bool AppSettings::analyticsEnabled() const
{
    // Anything but false, 0, no or off (any case, outer blanks ignored) counts as on, an empty
    // value included.
    const QString v = value(AnalyticsEnabled).trimmed().toLower();
    return !(v == u"false" || v == u"0" || v == u"no" || v == u"off");
}

} // namespace velloria
