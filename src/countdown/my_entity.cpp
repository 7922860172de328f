/*
 * Reads and writes a countdown's date, id and name as optional strings on a wrapped ManagedObject,
 * each under its key constant.
 */
#include "my_entity.h"

#include "platform/store/managed_object.h"

namespace velloria {

std::optional<QString> MyEntity::value(const QString &key) const
{
    // A null object reads every attribute as absent and ignores every write, so a record from a
    // failed insert does nothing.
    return m_object ? m_object->value(key) : std::nullopt;
}

void MyEntity::setValue(const QString &key, const std::optional<QString> &value)
{
    if (m_object)
        m_object->setValue(key, value);
}

std::optional<QString> MyEntity::date() const { return value(DateKey); }
std::optional<QString> MyEntity::id() const { return value(IdKey); }
std::optional<QString> MyEntity::name() const { return value(NameKey); }
void MyEntity::setDate(const std::optional<QString> &date) { setValue(DateKey, date); }
void MyEntity::setId(const std::optional<QString> &id) { setValue(IdKey, id); }
void MyEntity::setName(const std::optional<QString> &name) { setValue(NameKey, name); }

} // namespace velloria
