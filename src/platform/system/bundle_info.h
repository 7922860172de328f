#pragma once

#include <QString>

namespace velloria {

// What the application says about itself: its name, its version and its build number, as the
// support mail names them. The build number is kept on the application object beside the name
// and version that Qt keeps there.
struct BundleInfo {
    QString name{};
    QString shortVersion{};
    QString buildVersion{};

    // The running application's; empty values where none was set.
    static BundleInfo current();
    static void setBuildVersion(const QString &build);
};

} // namespace velloria
