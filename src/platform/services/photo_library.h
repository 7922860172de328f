#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velloria {

// The saved-photos album. A save keeps the encoded picture exactly as given and reports, on a
// later turn of the event loop (never inside the call), nothing on success or the error.
class PhotoLibrary {
public:
    using Completion = std::function<void(const std::optional<Error> &error)>;

    virtual ~PhotoLibrary() = default;
    // `suffix` names the kind of picture ("jpg", "png") and becomes the file's extension.
    virtual void saveImage(const QByteArray &encoded, const QString &suffix,
                           Completion completion) = 0;
};

} // namespace velloria
