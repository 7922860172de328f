/*
 * Implements countdown storage on a ManagedObjectContext. Fetches wrap each returned ManagedObject
 * in a MyEntity. Every operation checks the context first, so a null context yields an error, a
 * null record or a no-op instead of a call. The model declares the single entity with its three
 * keys.
 */
#include "countdown_store.h"

#include "platform/store/fetch_request.h"
#include "platform/store/managed_object_context.h"
#include "platform/store/managed_object_model.h"

#include <QUuid>

namespace velloria {

namespace {

// A fetch error passes through unchanged; otherwise each object is wrapped, keeping the fetch's
// order.
Result<QList<MyEntity>> records(const Result<QList<ManagedObject *>> &fetched)
{
    if (!fetched)
        return fetched.error();
    QList<MyEntity> result;
    result.reserve(fetched->size());
    for (ManagedObject *object : fetched.value())
        result.append(MyEntity(object));
    return result;
}

} // namespace

ManagedObjectModel CountdownStore::model()
{
    return ManagedObjectModel{
        QStringLiteral("Model"),
        {EntityDescription{MyEntity::EntityName,
                           {MyEntity::DateKey, MyEntity::IdKey, MyEntity::NameKey}}},
    };
}

Result<QList<MyEntity>> CountdownStore::fetchAll() const
{
    if (!m_context)
        return Error{QStringLiteral("The store is not available")};
    return records(m_context->fetch(FetchRequest{MyEntity::EntityName, std::nullopt}));
}

Result<QList<MyEntity>> CountdownStore::fetchById(const QString &id) const
{
    if (!m_context)
        return Error{QStringLiteral("The store is not available")};
    // The id is passed as the argument of the %@ placeholder rather than pasted into the predicate
    // text.
    return records(m_context->fetch(FetchRequest{
        MyEntity::EntityName, Predicate(QStringLiteral("id == %@"), {QVariant(id)})}));
}

MyEntity CountdownStore::insert() const
{
    return MyEntity(m_context ? m_context->insert(MyEntity::EntityName) : nullptr);
}

std::optional<StoreError> CountdownStore::save() const
{
    if (!m_context)
        return StoreError{QStringLiteral("The store is not available"), {}};
    return m_context->save();
}

void CountdownStore::rollback() const
{
    if (m_context)
        m_context->rollback();
}

QString CountdownStore::newId()
{
    // The result is 36 characters: 32 upper-case hex digits and four hyphens, with no braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace velloria
