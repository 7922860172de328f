#pragma once

#include "platform/store/managed_object_model.h"

namespace velloria {

// The entities kept in the on-device store "Model": countdowns ("MyEntity": date, id, name).
ManagedObjectModel storeModel();

} // namespace velloria
