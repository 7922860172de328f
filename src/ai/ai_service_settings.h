#pragma once

#include "platform/system/result.h"

#include <QString>
#include <QUrl>

namespace velloria {

class AppSettings;

// Where the AI services are, from the application settings: the configuration document
// (configUrl), the chat service (chatServiceUrl, by default the /v1 beside configUrl) and the
// file that keeps the service key where no secret service runs.
class AiServiceSettings {
public:
    // The setting as text (empty when not set).
    static QString configUrl(const AppSettings &settings);
    // The setting, or the /v1 beside configUrl ("https://HOST/config" gives "https://HOST/v1");
    // empty when neither is set.
    static QString chatServiceUrl(const AppSettings &settings);
    static QString chatServiceUrlFor(const QString &chatSetting, const QString &configUrl);
    // Beside the settings file: the app's config folder.
    static QString serviceKeyFile(const AppSettings &settings);
};

} // namespace velloria
