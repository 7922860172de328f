/*
 * Finds an entity by scanning the model's list in order; the first exact, case-sensitive name
 * match wins.
 */
#include "managed_object_model.h"

namespace velloria {

const EntityDescription *ManagedObjectModel::entity(const QString &entityName) const
{
    for (const EntityDescription &e : entities) {
        if (e.name == entityName)
            return &e;
    }
    return nullptr;
}

} // namespace velloria
