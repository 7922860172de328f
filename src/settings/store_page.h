#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velloria {

// The address of the app's page in the store, as the Share App row hands it on.
class StorePage {
public:
    // The setting as a web address; nothing when it is not an absolute http or https address
    // with a host.
    static std::optional<QUrl> address(const QString &setting);
};

} // namespace velloria
