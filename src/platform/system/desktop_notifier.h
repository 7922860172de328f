#pragma once

#include "platform/system/result.h"

#include <QString>

#include <functional>
#include <optional>

namespace velloria {

// Puts one notification on the person's desktop; `done` runs on a later turn with the outcome.
class DesktopNotifier {
public:
    using Done = std::function<void(const std::optional<Error> &error)>;
    virtual ~DesktopNotifier() = default;
    virtual void notify(const QString &title, const QString &body, Done done) = 0;
};

} // namespace velloria
