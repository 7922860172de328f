/*
 * Creates, fetches and saves records against an SQLite connection that the container opens and
 * names. Every object the context makes stays in m_objects, and saved ones are also indexed by
 * entity and row in m_byRow, so a row that is fetched twice yields the same object. fetch runs a
 * SELECT with bound values, reuses objects it already knows, and then adds changed or inserted
 * objects whose values in memory match. save opens a transaction and writeChanges sends one INSERT
 * or UPDATE per pending object; rows and saved snapshots are set only after the commit succeeds.
 * Until attachStore is called, fetch and save return errors built from m_unavailable.
 */
#include "managed_object_context.h"

#include "platform/store/store_log.h"
#include "platform/store/store_schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace velloria {

using namespace Qt::StringLiterals;

namespace {

// The shared description of every error that save and writeChanges return.
const QString SaveFailed = QStringLiteral("The changes could not be saved");

// Qt binds a null QString as SQL NULL, so a present empty text needs a non-null string.
QVariant bindable(const std::optional<QString> &value)
{
    // An absent value becomes a typed variant with no value, which binds as SQL NULL.
    if (!value)
        return QVariant(QMetaType::fromType<QString>());
    return value->isNull() ? u""_s : *value;
}

// The attributes are quoted in the entity's order. fetch reads column i+1 as attribute i, and
// writeChanges binds m_values in this same order, so all three must agree.
QString columnList(const EntityDescription &entity)
{
    QStringList columns;
    for (const QString &attribute : entity.attributes)
        columns.append(StoreSchema::quoted(attribute));
    return columns.join(u", "_s);
}

// Builds a query whose column 0 is the row, followed by the attributes. For an entity Note with
// attributes title and body and one comparison on title, it gives SELECT <row>, "title", "body"
// FROM "Note" WHERE "title" IS ? ORDER BY <row>. IS is used rather than = so that a NULL binding
// matches stored NULLs.
QString selectSql(const EntityDescription &entity, const QList<Predicate::Comparison> &comparisons)
{
    QString sql = u"SELECT "_s + StoreSchema::quoted(StoreSchema::RowColumn);
    // With no attributes only the row column is selected, which avoids a dangling comma.
    if (!entity.attributes.isEmpty())
        sql += u", "_s + columnList(entity);
    sql += u" FROM "_s + StoreSchema::quoted(entity.name);
    QStringList conditions;
    for (const Predicate::Comparison &comparison : comparisons)
        conditions.append(StoreSchema::quoted(comparison.attribute) + u" IS ?"_s);
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    return sql + u" ORDER BY "_s + StoreSchema::quoted(StoreSchema::RowColumn);
}

// A table with no attributes has no column list to fill, so DEFAULT VALUES is used. Otherwise
// there is one placeholder per attribute.
QString insertSql(const EntityDescription &entity)
{
    const QString table = StoreSchema::quoted(entity.name);
    if (entity.attributes.isEmpty())
        return u"INSERT INTO "_s + table + u" DEFAULT VALUES"_s;
    QStringList placeholders(entity.attributes.size(), QStringLiteral("?"));
    return u"INSERT INTO "_s + table + u" ("_s + columnList(entity) + u") VALUES ("_s
        + placeholders.join(u", "_s) + u')';
}

// Every attribute is assigned, not only the changed ones. The row is the last placeholder, so
// writeChanges binds it after all the values.
QString updateSql(const EntityDescription &entity)
{
    QStringList assignments;
    for (const QString &attribute : entity.attributes)
        assignments.append(StoreSchema::quoted(attribute) + u" = ?"_s);
    return u"UPDATE "_s + StoreSchema::quoted(entity.name) + u" SET "_s + assignments.join(u", "_s)
        + u" WHERE "_s + StoreSchema::quoted(StoreSchema::RowColumn) + u" = ?"_s;
}

// Compares the values in memory to the comparison values. An absent value equals only an absent
// one. An empty list of comparisons matches every object.
bool matches(const ManagedObject &object, const QList<Predicate::Comparison> &comparisons)
{
    return std::all_of(comparisons.cbegin(), comparisons.cend(), [&object](const auto &c) {
        return object.value(c.attribute) == c.value;
    });
}

// The request's comparisons, once its format is sound and it names only attributes of the entity.
Result<QList<Predicate::Comparison>> comparisonsOf(const FetchRequest &request,
                                                   const EntityDescription &entity)
{
    // A request with no predicate filters nothing.
    if (!request.predicate)
        return QList<Predicate::Comparison>();
    const auto &parsed = request.predicate->comparisons();
    // A format or argument error from the predicate is passed through as it is.
    if (!parsed)
        return parsed.error();
    for (const Predicate::Comparison &comparison : parsed.value()) {
        // Names are matched exactly, case included.
        if (!entity.attributes.contains(comparison.attribute))
            return Error{
                QStringLiteral("%1 has no attribute %2").arg(entity.name, comparison.attribute)};
    }
    return parsed;
}

} // namespace

// Starts as not loaded, so fetch and save report that until attachStore is called.
ManagedObjectContext::ManagedObjectContext(ManagedObjectModel model)
    : m_model(std::move(model)), m_unavailable{QStringLiteral("The store has not been loaded"), {}}
{
}

ManagedObjectContext::~ManagedObjectContext() = default;

// The non-empty connection name is what fetch and save test to decide that the store is usable.
void ManagedObjectContext::attachStore(const QString &connectionName, const QString &path)
{
    m_connectionName = connectionName;
    m_path = path;
}

// Clearing the name makes fetch and save fail, and why supplies the message and details they
// report.
void ManagedObjectContext::detachStore(StoreError why)
{
    m_connectionName.clear();
    m_unavailable = std::move(why);
}

// The vector holds unique_ptrs, so the returned pointer stays valid as the vector grows, for as
// long as the context lives.
ManagedObject *ManagedObjectContext::adopt(std::unique_ptr<ManagedObject> object)
{
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

ManagedObject *ManagedObjectContext::insert(const QString &entityName)
{
    const EntityDescription *entity = m_model.entity(entityName);
    if (!entity) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("Cannot insert into %1, which model %2 does not have")
                   .arg(entityName, m_model.name);
        return nullptr;
    }
    // With no row the object counts as inserted until a commit gives it one.
    return adopt(std::unique_ptr<ManagedObject>(new ManagedObject(*entity, std::nullopt)));
}

Result<QList<ManagedObject *>> ManagedObjectContext::fetch(const FetchRequest &request)
{
    const EntityDescription *entity = m_model.entity(request.entityName);
    if (!entity)
        return Error{QStringLiteral("Cannot fetch %1: the model has no such entity")
                         .arg(request.entityName)};
    const auto checked = comparisonsOf(request, *entity);
    if (!checked)
        return Error{
            QStringLiteral("Cannot fetch %1: %2").arg(entity->name, checked.error().message)};
    const QList<Predicate::Comparison> &comparisons = checked.value();
    // The request is checked before the store, so a bad request is reported even when the store is
    // not loaded.
    if (m_connectionName.isEmpty())
        return Error{
            QStringLiteral("Cannot fetch %1: %2 %3")
                .arg(entity->name, m_unavailable.description, m_unavailable.userInfoDescription())};

    // The false argument does not open the connection; the container has already opened it.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    // Values are bound even if prepare failed, but exec is skipped in that case and the query's
    // error is reported.
    const bool prepared = query.prepare(selectSql(*entity, comparisons));
    for (const Predicate::Comparison &comparison : comparisons)
        query.addBindValue(bindable(comparison.value));
    if (!prepared || !query.exec())
        return Error{
            QStringLiteral("Cannot fetch %1: %2").arg(entity->name, query.lastError().text())};

    // Objects with unsaved changes are matched on their values in memory, not on the stored ones.
    QHash<qint64, ManagedObject *> &known = m_byRow[entity->name];
    QList<ManagedObject *> saved;
    while (query.next()) {
        const qint64 row = query.value(0).toLongLong();
        // A known row reuses its object, and the stored values do not overwrite that object's
        // values in memory, so pending edits survive a fetch.
        ManagedObject *object = known.value(row);
        if (!object) {
            object = adopt(std::unique_ptr<ManagedObject>(new ManagedObject(*entity, row)));
            for (qsizetype i = 0; i < entity->attributes.size(); ++i) {
                // Column 0 holds the row, so attribute i is read from column i+1.
                const int column = int(i) + 1;
                // A NULL column leaves the attribute as the constructor set it.
                if (!query.isNull(column))
                    object->m_values[i] = query.value(column).toString();
            }
            // This snapshot is what rollback restores.
            object->m_savedValues = object->m_values;
            known.insert(row, object);
        }
        // Changed objects are skipped here because the second pass decides them on their values in
        // memory. Adding them here as well would list them twice or match them on stale stored
        // values.
        if (!object->hasChanges())
            saved.append(object);
    }
    QList<ManagedObject *> inserted;
    // Only unsaved inserts and changed saved objects that have not been discarded go through this
    // pass, whether or not any query returned them.
    for (const auto &object : m_objects) {
        if (object->entityName() != entity->name || object->isDiscarded()
            || (!object->isInserted() && !object->hasChanges()))
            continue;
        if (matches(*object, comparisons))
            (object->isInserted() ? inserted : saved).append(object.get());
    }
    // Changed objects were appended after the query rows, so this restores row order; each of them
    // has a row. For example, query rows 1 and 3 plus changed row 2 become 1, 2, 3.
    std::sort(saved.begin(), saved.end(), [](const ManagedObject *a, const ManagedObject *b) {
        return *a->storeRow() < *b->storeRow();
    });
    return saved + inserted;
}

bool ManagedObjectContext::hasChanges() const
{
    return std::any_of(m_objects.cbegin(), m_objects.cend(), [](const auto &object) {
        // An unsaved insert counts as a change even if none of its values was set.
        return !object->isDiscarded() && (object->isInserted() || object->hasChanges());
    });
}

void ManagedObjectContext::rollback()
{
    for (const auto &object : m_objects) {
        // An insert that was never saved gets no row, so it stays discarded, and fetch, hasChanges
        // and writeChanges skip it.
        if (object->isInserted())
            object->m_discarded = true;
        else
            object->m_values = object->m_savedValues;
        // The flag is cleared for every object, restored or discarded.
        object->m_changed = false;
    }
}

std::optional<StoreError> ManagedObjectContext::save()
{
    // Checked before hasChanges, so an unloaded store reports an error even when nothing is
    // pending.
    if (m_connectionName.isEmpty())
        return StoreError{QStringLiteral("The changes could not be saved: the store is not loaded"),
                          m_unavailable.userInfo};
    // With no changes, no transaction is opened.
    if (!hasChanges())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return StoreError::fromDatabase(SaveFailed, m_path, db.lastError());
    NewRows newRows;
    // Objects receive rows only after the commit, so a failed write leaves every object pending as
    // it was.
    if (auto error = writeChanges(&newRows)) {
        db.rollback();
        return error;
    }
    // A failed commit is rolled back and reported in the same way; newRows is then dropped unused.
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return StoreError::fromDatabase(SaveFailed, m_path, error);
    }
    // Only now, once the rows are in the file, do the objects take their rows.
    for (const auto &[object, row] : newRows) {
        // The row also turns the object from inserted into saved.
        object->m_row = row;
        object->m_savedValues = object->m_values;
        // Indexing the new row makes later fetches return this same object.
        m_byRow[object->entityName()].insert(row, object);
    }
    // Changed saved objects take their current values as the stored ones. The flag is cleared on
    // every object, including new inserts that now have rows.
    for (const auto &object : m_objects) {
        if (object->m_changed)
            object->m_savedValues = object->m_values;
        object->m_changed = false;
    }
    return std::nullopt;
}

// Works through m_objects in creation order and skips discarded and untouched objects. It stops at
// the first failure, and the caller rolls the transaction back.
std::optional<StoreError> ManagedObjectContext::writeChanges(NewRows *newRows)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    for (const auto &object : m_objects) {
        if (object->isDiscarded() || (!object->isInserted() && !object->hasChanges()))
            continue;
        const EntityDescription &entity = object->entity();
        QSqlQuery query(db);
        const bool prepared
            = query.prepare(object->isInserted() ? insertSql(entity) : updateSql(entity));
        // Values are bound in attribute order, matching the column list. An update then appends
        // the row for its WHERE clause.
        for (const std::optional<QString> &value : object->m_values)
            query.addBindValue(bindable(value));
        if (!object->isInserted())
            query.addBindValue(*object->storeRow());
        if (!prepared || !query.exec()) {
            StoreError error = StoreError::fromDatabase(SaveFailed, m_path, query.lastError());
            // The error names the entity whose statement failed.
            error.userInfo.insert(StoreError::EntityKey, entity.name);
            return error;
        }
        if (object->isInserted()) {
            // The new row is only recorded here; save applies it after the commit.
            newRows->append({object.get(), query.lastInsertId().toLongLong()});
        } else if (query.numRowsAffected() != 1) {
            StoreError error
                = StoreError::withReason(SaveFailed, m_path,
                                         QStringLiteral("row %1 of %2 is no longer in the store")
                                             .arg(*object->storeRow())
                                             .arg(entity.name));
            error.userInfo.insert(StoreError::EntityKey, entity.name);
            return error;
        }
    }
    return std::nullopt;
}

} // namespace velloria
