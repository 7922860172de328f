#include "store_log.h"

namespace velloria {

// Defines the velloria.store category that the store code logs to.
Q_LOGGING_CATEGORY(lcStore, "velloria.store")

} // namespace velloria
