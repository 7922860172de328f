#pragma once

#include <QString>

#include <optional>

namespace velloria {

class AppSettings;

// The content tree built with the app, which an empty assetBaseUrl stands for: "content" next to
// the app in a build folder (so one folder up from the tools built beside it), or
// share/velloria/content beside an installation's bin/.
class ContentTree {
public:
    // The tree's folder for an executable in executableDir; nothing when neither place has one.
    static std::optional<QString> locate(const QString &executableDir);
    // The tree as a file:// root ending in "/"; nothing when it is not found.
    static std::optional<QString> baseUrl(const QString &executableDir);
    // Points an empty assetBaseUrl at the tree next to the running executable, when there is one.
    static void applyDefault(AppSettings &settings);
};

} // namespace velloria
