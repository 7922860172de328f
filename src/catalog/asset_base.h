#pragma once

#include "platform/system/result.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>

namespace velloria {

// The rule for the content-server root (the setting assetBaseUrl): https anywhere, http only on
// this computer (localhost, 127.0.0.0/8, ::1), or a local file:// folder. Asset addresses are
// joined to the root as text, so a root without its final "/" gets one added.
class AssetBase {
    Q_DECLARE_TR_FUNCTIONS(AssetBase)

public:
    // The accepted root, ending in "/", or an error that says what is wrong with `text`.
    static Result<QUrl> validate(const QString &text);
    // The accepted root as the text asset addresses start with (encoded, ending in "/").
    static QString baseText(const QUrl &root);
};

} // namespace velloria
