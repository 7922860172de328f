#pragma once

#include "platform/system/app_settings.h"
#include "platform/system/paths.h"

#include <memory>

namespace velloria {

class Analytics;
class LocalAnalytics;
class AuthorizationPrompt;
class CardAutosaver;
class Clock;
class DBusDesktopNotifier;
class HttpClient;
class ImageLoader;
class NotificationCenter;
class RemoteConfigClient;
class ServiceKeyStore;
class UserDefaults;

// The app-wide services, built once at start and handed to the screens that need them (no
// singletons). configure() is the one launch-time call that starts the crash reporter and
// the usage log.
class AppServices {
public:
    AppServices(Paths paths, AppSettings settings);
    ~AppServices();

    void configure();
    bool isConfigured() const { return m_configured; }

    // The notification center asks through this prompt; set before the first request.
    void setAuthorizationPrompt(AuthorizationPrompt *prompt);

    const Paths &paths() const { return m_paths; }
    AppSettings &settings() { return m_settings; }
    UserDefaults &userDefaults() { return *m_userDefaults; }
    Analytics &analytics();
    NotificationCenter &notificationCenter() { return *m_notificationCenter; }
    const Clock &clock() const { return *m_clock; }
    HttpClient &http() { return *m_http; }
    ImageLoader &imageLoader() { return *m_imageLoader; }
    ServiceKeyStore &serviceKeys() { return *m_serviceKeys; }
    // Where kept cards live ("Cards" in the app data folder), and what writes them; the
    // autosaver is made with the first card kept and writes what is left when the app ends.
    QString cardsFolder() const;
    CardAutosaver &cardSaver();
    // After Preferences saved: the built-in content again for an emptied content-server
    // address, the usage-log switch, and a new configuration client for the shared
    // RemoteConfigManager, which fetches from the new address at once.
    void applySettings();

private:
    Paths m_paths;
    AppSettings m_settings;
    bool m_configured = false;
    std::unique_ptr<UserDefaults> m_userDefaults;
    std::unique_ptr<LocalAnalytics> m_analytics;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<DBusDesktopNotifier> m_notifier;
    std::unique_ptr<NotificationCenter> m_notificationCenter;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<ImageLoader> m_imageLoader;
    std::unique_ptr<ServiceKeyStore> m_serviceKeys;
    std::unique_ptr<RemoteConfigClient> m_remoteConfig;
    std::unique_ptr<CardAutosaver> m_cardSaver;
};

} // namespace velloria
