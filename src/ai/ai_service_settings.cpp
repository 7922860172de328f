/*
 * Reads where the AI services are from the application settings, trimming each value; the chat
 * address falls back to one derived from the configuration address.
 */
#include "ai_service_settings.h"

#include "platform/system/app_settings.h"

#include <QFileInfo>

namespace velloria {

QString AiServiceSettings::configUrl(const AppSettings &settings)
{
    return settings.value(AppSettings::ConfigUrl).trimmed();
}

QString AiServiceSettings::chatServiceUrl(const AppSettings &settings)
{
    return chatServiceUrlFor(settings.value(AppSettings::ChatServiceUrl), configUrl(settings));
}

QString AiServiceSettings::chatServiceUrlFor(const QString &chatSetting, const QString &configUrl)
{
    // A chat setting that is not blank wins, trimmed.
    if (!chatSetting.trimmed().isEmpty())
        return chatSetting.trimmed();
    if (configUrl.trimmed().isEmpty())
        return {};
    const QUrl config(configUrl.trimmed(), QUrl::StrictMode);
    if (!config.isValid() || config.isRelative())
        return {};
    QUrl beside = config.resolved(QUrl(QStringLiteral("v1")));
    beside.setQuery(QString());
    beside.setFragment(QString());
    return beside.toString();
}

QString AiServiceSettings::serviceKeyFile(const AppSettings &settings)
{
    return QFileInfo(settings.settingsFile()).absolutePath() + QStringLiteral("/service-key");
}

} // namespace velloria
