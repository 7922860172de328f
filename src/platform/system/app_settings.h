#pragma once

#include "platform/system/result.h"

#include <QHash>
#include <QString>

#include <optional>

namespace velloria {

// The application's settings (content-server address, support and store addresses, the AI
// services' addresses, analytics switch); the service key is kept apart, by ServiceKeyStore. Each value comes from, in order of precedence: an override set in this run,
// the environment (VELLORIA_ plus the key in upper snake case), the settings file, the defaults
// shipped in the resources.
class AppSettings {
public:
    static inline const QString AssetBaseUrl = QStringLiteral("assetBaseUrl");
    static inline const QString SupportEmail = QStringLiteral("supportEmail");
    static inline const QString StoreUrl = QStringLiteral("storeUrl");
    static inline const QString ConfigUrl = QStringLiteral("configUrl");
    static inline const QString ChatServiceUrl = QStringLiteral("chatServiceUrl");
    static inline const QString AnalyticsEnabled = QStringLiteral("analyticsEnabled");

    // An empty path reads VELLORIA_SETTINGS, else settings.ini in the app's config folder.
    explicit AppSettings(const QString &settingsFile = {});

    QString value(const QString &key) const;
    void setOverride(const QString &key, const QString &value);
    // What the settings file says, ignoring overrides and the environment; empty when absent.
    QString storedValue(const QString &key) const { return m_fromFile.value(key); }
    // Whether the environment sets the key (and so wins over the file).
    static bool isSetByEnvironment(const QString &key);
    // Writes the values into the settings file (other keys stay) and uses them from now on, in
    // place of any override of this run. A settings path that is not a regular file is refused.
    std::optional<Error> save(const QHash<QString, QString> &values);

    QString assetBaseUrl() const { return value(AssetBaseUrl); }
    bool analyticsEnabled() const;

    QString settingsFile() const { return m_settingsFile; }

    static QString environmentName(const QString &key);

private:
    QString m_settingsFile;
    QHash<QString, QString> m_defaults;
    QHash<QString, QString> m_fromFile;
    QHash<QString, QString> m_overrides;
};

} // namespace velloria
