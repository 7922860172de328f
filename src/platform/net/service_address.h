#pragma once

#include "platform/system/result.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>

namespace velloria {

// The rule for the addresses of the services the app sends its service key or its questions to
// (configUrl, chatServiceUrl): https anywhere, plain http only on this computer (localhost,
// 127.0.0.0/8, ::1), where nothing on the way can read or change the request.
class ServiceAddress {
    Q_DECLARE_TR_FUNCTIONS(ServiceAddress)

public:
    // The accepted address, or an error naming the setting and saying what is wrong. An empty
    // text is "not configured".
    static Result<QUrl> validate(const QString &text, const QString &settingName);
    static bool isLoopbackHost(const QString &host);
};

} // namespace velloria
