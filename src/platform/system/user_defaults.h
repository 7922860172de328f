#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace velloria {

// The person's small preferences that outlive a run ("max_tokens", answers to one-time questions),
// kept in an INI file in the app data folder.
class UserDefaults {
public:
    explicit UserDefaults(const QString &filePath);

    bool contains(const QString &key) const;
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    bool boolValue(const QString &key) const;
    int intValue(const QString &key) const;
    QString stringValue(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Writes pending changes to disk; false when the file cannot be written.
    bool sync();

private:
    mutable QSettings m_settings;
};

} // namespace velloria
