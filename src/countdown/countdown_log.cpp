/*
 * Defines the velloria.countdown logging category that the countdown code logs under.
 */
#include "countdown_log.h"

namespace velloria {

Q_LOGGING_CATEGORY(lcCountdown, "velloria.countdown")

} // namespace velloria
