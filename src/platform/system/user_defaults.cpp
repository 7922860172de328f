/*
 * Wraps a QSettings INI file at the given path and writes every change to disk at once.
 */
#include "user_defaults.h"

namespace velloria {

UserDefaults::UserDefaults(const QString &filePath) : m_settings(filePath, QSettings::IniFormat) {}

bool UserDefaults::contains(const QString &key) const
{
    return m_settings.contains(key);
}

QVariant UserDefaults::value(const QString &key, const QVariant &fallback) const
{
    return m_settings.value(key, fallback);
}

// In the typed getters, a missing key reads as false, 0 or an empty string.
bool UserDefaults::boolValue(const QString &key) const
{
    return m_settings.value(key, false).toBool();
}

int UserDefaults::intValue(const QString &key) const
{
    return m_settings.value(key, 0).toInt();
}

QString UserDefaults::stringValue(const QString &key) const
{
    return m_settings.value(key).toString();
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // Syncing after each change keeps the file current without the caller asking; a write error
    // shows only through sync().
    m_settings.sync();
}

void UserDefaults::remove(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}

bool UserDefaults::sync()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

} // namespace velloria
