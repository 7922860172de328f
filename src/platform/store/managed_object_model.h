#pragma once

#include "platform/store/entity_description.h"

#include <QList>
#include <QString>

namespace velloria {

// The set of entities an object store holds.
struct ManagedObjectModel {
    QString name;
    QList<EntityDescription> entities;

    // The entity with this exact name, or null.
    const EntityDescription *entity(const QString &entityName) const;
};

} // namespace velloria
