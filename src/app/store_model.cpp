#include "store_model.h"

namespace velloria {

ManagedObjectModel storeModel()
{
    return ManagedObjectModel{
        QStringLiteral("Model"),
        {EntityDescription{QStringLiteral("MyEntity"),
                           {QStringLiteral("date"), QStringLiteral("id"), QStringLiteral("name")}}},
    };
}

} // namespace velloria
