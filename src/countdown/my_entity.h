#pragma once

#include <QString>

#include <optional>

namespace velloria {

class ManagedObject;

// One countdown of entity "MyEntity": a view of a record that the store's context owns, with its
// three optional text attributes. Copies refer to the same record; it is identified by `id`.
class MyEntity {
public:
    static inline const QString EntityName = QStringLiteral("MyEntity");
    static inline const QString DateKey = QStringLiteral("date");
    static inline const QString IdKey = QStringLiteral("id");
    static inline const QString NameKey = QStringLiteral("name");

    explicit MyEntity(ManagedObject *object = nullptr) : m_object(object) {}

    bool isNull() const { return m_object == nullptr; }

    std::optional<QString> date() const;
    std::optional<QString> id() const;
    std::optional<QString> name() const;
    void setDate(const std::optional<QString> &date);
    void setId(const std::optional<QString> &id);
    void setName(const std::optional<QString> &name);

    bool operator==(const MyEntity &other) const { return m_object == other.m_object; }

private:
    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const std::optional<QString> &value);

    ManagedObject *m_object;
};

} // namespace velloria
