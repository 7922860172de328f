/*
 * Builds the support mail. The subject joins the app's name, short version and build, so for
 * example "App", "1.2" and "34" give "App v 1.2 (Build 34)". A support address that is blank after
 * trimming gives no recipient.
 */
#include "support_mail.h"

#include "platform/system/bundle_info.h"

namespace velloria {

QString SupportMail::subject(const BundleInfo &bundle)
{
    return bundle.name + QStringLiteral(" v ") + bundle.shortVersion + QStringLiteral(" (Build ")
           + bundle.buildVersion + QStringLiteral(")");
}

QString SupportMail::body()
{
    return QStringLiteral("This information will help us to find your issue.");
}

MailMessage SupportMail::message(const BundleInfo &bundle, const QString &supportEmail)
{
    const QString recipient = supportEmail.trimmed();
    return MailMessage{recipient.isEmpty() ? QStringList() : QStringList{recipient},
                       subject(bundle), body()};
}

} // namespace velloria
