#pragma once

#include <QHash>
#include <QString>

namespace velloria {

// The application's settings (content-server address, support and store addresses, service key,
// analytics switch). Each value comes from, in order of precedence: an override set in this run,
// the environment (VELLORIA_ plus the key in upper snake case), the settings file, the defaults
// shipped in the resources.
class AppSettings {
public:
    static inline const QString AssetBaseUrl = QStringLiteral("assetBaseUrl");
    static inline const QString SupportEmail = QStringLiteral("supportEmail");
    static inline const QString StoreUrl = QStringLiteral("storeUrl");
    static inline const QString ServiceKey = QStringLiteral("serviceKey");
    static inline const QString AnalyticsEnabled = QStringLiteral("analyticsEnabled");

    // An empty path reads VELLORIA_SETTINGS, else settings.ini in the app's config folder.
    explicit AppSettings(const QString &settingsFile = {});

    QString value(const QString &key) const;
    void setOverride(const QString &key, const QString &value);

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
