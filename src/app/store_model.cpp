/*
 * Gives the store the entity model that CountdownStore defines, unchanged.
 */
#include "store_model.h"

#include "countdown/countdown_store.h"

namespace velloria {

ManagedObjectModel storeModel()
{
    return CountdownStore::model();
}

} // namespace velloria
