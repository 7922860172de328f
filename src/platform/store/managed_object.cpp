/*
 * Holds one record's attribute values as optional text, with one slot per attribute of its entity,
 * looked up by the attribute's position in the entity description. Reads and writes name an
 * attribute. An unknown name is logged and ignored, and a write is also ignored once the record is
 * discarded. Only a write that really changes a value marks the record as changed.
 */
#include "managed_object.h"

#include "platform/store/store_log.h"

namespace velloria {

ManagedObject::ManagedObject(EntityDescription entity, std::optional<qint64> row)
    : m_entity(std::move(entity)), m_values(m_entity.attributes.size()),
      m_savedValues(m_values),
      m_row(row)
{
}

std::optional<QString> ManagedObject::value(const QString &attribute) const
{
    const qsizetype index = m_entity.attributes.indexOf(attribute);
    if (index < 0) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("Entity %1 has no attribute %2").arg(m_entity.name, attribute);
        // An unknown attribute reads like an empty value; only the log tells the two apart.
        return std::nullopt;
    }
    return m_values.at(index);
}

void ManagedObject::setValue(const QString &attribute, std::optional<QString> value)
{
    if (m_discarded) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("Ignored a value for %1 of a discarded %2").arg(attribute, m_entity.name);
        return;
    }
    const qsizetype index = m_entity.attributes.indexOf(attribute);
    if (index < 0) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("Ignored a value for %1, which entity %2 does not have")
                   .arg(attribute, m_entity.name);
        return;
    }
    // Setting the value already held leaves the record unchanged.
    if (m_values.at(index) == value)
        return;
    m_values[index] = std::move(value);
    m_changed = true;
}

} // namespace velloria
