#pragma once

#include <QLoggingCategory>

namespace velloria {

// The console lines of the countdown store, list and add/edit screen.
Q_DECLARE_LOGGING_CATEGORY(lcCountdown)

} // namespace velloria
