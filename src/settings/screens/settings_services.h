#pragma once

#include "platform/system/bundle_info.h"

#include <QString>

namespace velloria {

class AlertPresenter;
class MailComposer;
class ShareSheet;
class StoreReview;

// What the settings rows hand their work to. Not owned: the app keeps them for its whole run.
struct SettingsServices {
    StoreReview &storeReview;
    MailComposer &mailComposer;
    ShareSheet &shareSheet;
    AlertPresenter &alerts;
    // The supportEmail and storeUrl settings.
    QString supportEmail;
    QString storeUrl;
    // Named in the support mail's subject.
    BundleInfo bundle;
};

} // namespace velloria
