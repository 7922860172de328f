#pragma once

#include <QLoggingCategory>

namespace velloria {

// The console lines of the AI subsystem ("Error fetching Remote Config: …").
Q_DECLARE_LOGGING_CATEGORY(lcAi)

} // namespace velloria
