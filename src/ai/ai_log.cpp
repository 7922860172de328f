#include "ai_log.h"

namespace velloria {

Q_LOGGING_CATEGORY(lcAi, "velloria.ai")

} // namespace velloria
