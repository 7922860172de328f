/*
 * Gathers the name and version Qt keeps on the application object and a build number stored as a
 * dynamic property on that same object; without an application instance the build number is
 * neither stored nor read.
 */
#include "bundle_info.h"

#include <QCoreApplication>
#include <QVariant>

namespace velloria {

namespace {
constexpr char BuildProperty[] = "velloriaBuildVersion";
} // namespace

BundleInfo BundleInfo::current()
{
    BundleInfo info{QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                    {}};
    if (const QCoreApplication *app = QCoreApplication::instance())
        info.buildVersion = app->property(BuildProperty).toString();
    return info;
}

void BundleInfo::setBuildVersion(const QString &build)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(BuildProperty, build);
}

} // namespace velloria
