/*
 * Turns the store-page setting into an absolute http or https address with a host, or none when it
 * is not one.
 */
#include "store_page.h"

namespace velloria {

std::optional<QUrl> StorePage::address(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace velloria
