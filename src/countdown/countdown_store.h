#pragma once

#include "countdown/my_entity.h"
#include "platform/store/store_error.h"
#include "platform/system/result.h"

#include <QList>

#include <optional>

namespace velloria {

class ManagedObjectContext;
class ManagedObjectModel;

// The four operations on countdowns, on the store's main context: fetch all (oldest first),
// fetch by id, insert and save.
class CountdownStore {
public:
    // The store's one entity, as the model "Model" holds it.
    static ManagedObjectModel model();

    explicit CountdownStore(ManagedObjectContext *context) : m_context(context) {}

    Result<QList<MyEntity>> fetchAll() const;
    Result<QList<MyEntity>> fetchById(const QString &id) const;
    // A record with every attribute absent; null when there is no context.
    MyEntity insert() const;
    std::optional<StoreError> save() const;
    // Takes back what a failed save left pending, so a later save does not write it after all.
    void rollback() const;

    // A fresh random (version 4) UUID in its upper-case 36-character text form.
    static QString newId();

private:
    ManagedObjectContext *m_context;
};

} // namespace velloria
