/*
 * Asks QNetworkInformation for reachability, loading a backend on first use; with no backend or an
 * Unknown answer it reports online, so only Disconnected, Local and Site read as offline.
 */
#include "platform/net/reachability.h"

#include <QNetworkInformation>

namespace velloria {

bool NetworkReachability::isOnline() const
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    switch (QNetworkInformation::instance()->reachability()) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Unknown: return true;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site: break;
    }
    return false;
}

} // namespace velloria
