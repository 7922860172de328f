/*
 * Builds and owns the app-wide services and links them together. The notification center gets the
 * user defaults, clock and desktop notifier, and the shared RemoteConfigManager is pointed at this
 * object's config client and user defaults. configure() starts crash reporting and the usage log
 * once, and applySettings() applies saved preferences later. The card autosaver is made only when
 * it is first asked for.
 */
#include "app_services.h"

#include "ai/ai_service_settings.h"
#include "ai/remote_config_manager.h"
#include "cards/card_autosaver.h"
#include "catalog/content_tree.h"
#include "platform/remote/remote_config_client.h"
#include "platform/secrets/service_key_store.h"
#include "platform/net/http_client.h"
#include "platform/net/image_loader.h"
#include "platform/system/analytics.h"
#include "platform/system/clock.h"
#include "platform/system/crash_reporter.h"
#include "platform/system/dbus_desktop_notifier.h"
#include "platform/system/notification_center.h"
#include "platform/system/user_defaults.h"

namespace velloria {

// Members are initialized in their header declaration order. The notification center, image loader
// and config client dereference m_userDefaults and m_http, so those two must stay declared ahead
// of them.
AppServices::AppServices(Paths paths, AppSettings settings)
    : m_paths(std::move(paths)),
      m_settings(std::move(settings)),
      m_userDefaults(std::make_unique<UserDefaults>(m_paths.userDefaultsFile())),
      m_analytics(std::make_unique<LocalAnalytics>(m_paths.appDataDir()
                                                       + QStringLiteral("/analytics.jsonl"),
                                                   false)),
      m_clock(std::make_unique<SystemClock>()),
      m_notifier(std::make_unique<DBusDesktopNotifier>()),
      m_notificationCenter(std::make_unique<NotificationCenter>(*m_userDefaults, nullptr)),
      m_http(std::make_unique<HttpClient>()),
      m_imageLoader(std::make_unique<ImageLoader>(*m_http, m_paths.cacheDir()
                                                                + QStringLiteral("/images"))),
      m_serviceKeys(std::make_unique<ServiceKeyStore>(AiServiceSettings::serviceKeyFile(m_settings))),
      m_remoteConfig(std::make_unique<RemoteConfigClient>(*m_http,
                                                          AiServiceSettings::configUrl(m_settings)))
{
    m_notificationCenter->setReminderDelivery(m_paths.appDataDir(), m_clock.get(),
                                              m_notifier.get());
    RemoteConfigManager::shared().setClient(m_remoteConfig.get());
    RemoteConfigManager::shared().setUserDefaults(m_userDefaults.get());
}

AppServices::~AppServices()
{
    // The shared manager is told to drop the user-defaults pointer before m_userDefaults is freed
    // along with this object.
    RemoteConfigManager::shared().setUserDefaults(nullptr);
}

void AppServices::applySettings()
{
    ContentTree::applyDefault(m_settings);
    // Before configure() the usage log stays as the constructor left it, so saving preferences
    // cannot start it early.
    if (m_configured)
        m_analytics->setEnabled(m_settings.analyticsEnabled());
    auto client = std::make_unique<RemoteConfigClient>(*m_http,
                                                       AiServiceSettings::configUrl(m_settings));
    // The manager is repointed at the new client before the move assignment frees the old one, so
    // it is never left holding a freed client.
    RemoteConfigManager::shared().setClient(client.get());
    m_remoteConfig = std::move(client);
    RemoteConfigManager::shared().fetchRemoteConfig();
}

void AppServices::configure()
{
    // Repeat calls return at once, so the crash reporter is configured only once.
    if (m_configured)
        return;
    m_configured = true;
    CrashReporter::configure(m_paths.appDataDir() + QStringLiteral("/crashes"));
    m_analytics->setEnabled(m_settings.analyticsEnabled());
}

void AppServices::setAuthorizationPrompt(AuthorizationPrompt *prompt)
{
    m_notificationCenter->setPrompt(prompt);
}

Analytics &AppServices::analytics()
{
    return *m_analytics;
}

} // namespace velloria

namespace velloria {

QString AppServices::cardsFolder() const
{
    return m_paths.appDataDir() + QStringLiteral("/Cards");
}

CardAutosaver &AppServices::cardSaver()
{
    // Made on the first call; every later call returns the same autosaver.
    if (!m_cardSaver)
        m_cardSaver = std::make_unique<CardAutosaver>(cardsFolder());
    return *m_cardSaver;
}

} // namespace velloria
