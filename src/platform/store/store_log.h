#pragma once

#include <QLoggingCategory>

namespace velloria {

// Diagnostics of the object store.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

} // namespace velloria
