#pragma once

#include "platform/store/entity_description.h"

#include <QList>
#include <QString>

#include <optional>

namespace velloria {

// One record of an entity, owned by the context that inserted or fetched it. It is identified by
// its row in the store, which it gets on its first successful save.
class ManagedObject {
public:
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    QString entityName() const { return m_entity.name; }
    const EntityDescription &entity() const { return m_entity; }

    std::optional<QString> value(const QString &attribute) const;
    // An attribute the entity does not have is ignored, with a warning.
    void setValue(const QString &attribute, std::optional<QString> value);

    std::optional<qint64> storeRow() const { return m_row; }
    bool isInserted() const { return !m_row.has_value(); }
    bool hasChanges() const { return m_changed; }
    // An unsaved insert that a rollback took out of its context: never fetched nor saved again.
    bool isDiscarded() const { return m_discarded; }

private:
    friend class ManagedObjectContext;

    ManagedObject(EntityDescription entity, std::optional<qint64> row);

    EntityDescription m_entity;
    QList<std::optional<QString>> m_values;
    QList<std::optional<QString>> m_savedValues; // what the store holds, for a rollback
    std::optional<qint64> m_row;
    bool m_changed = false;
    bool m_discarded = false;
};

} // namespace velloria
