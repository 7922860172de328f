#pragma once

#include "platform/services/mail_composer.h"

#include <QString>

namespace velloria {

struct BundleInfo;

// The mail the Support row writes: to the support address, with a subject that tells support
// which version and build the person runs.
class SupportMail {
public:
    // "<name> v <version> (Build <build>)"; a missing value leaves its place empty.
    static QString subject(const BundleInfo &bundle);
    static QString body();
    // One recipient, the support address; none when the setting is empty.
    static MailMessage message(const BundleInfo &bundle, const QString &supportEmail);
};

} // namespace velloria
