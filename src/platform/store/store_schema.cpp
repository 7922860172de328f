/*
 * Validates the model's names, checks any existing tables against the model and creates the
 * missing ones. Each table holds the row column as an INTEGER PRIMARY KEY AUTOINCREMENT and every
 * attribute as TEXT. Existing tables are never altered: a different shape is reported as an error
 * and the file is left as it is. quoted escapes every identifier that goes into SQL text, since
 * names cannot be bound as values.
 */
#include "store_schema.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace velloria {

using namespace Qt::StringLiterals;

namespace {

bool isPlainIdentifier(const QString &name)
{
    // Requires an ASCII letter first, then letters, digits or underscores. Note_2 passes, while _x
    // and 2x fail, as does any name containing a quote.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

StoreError modelError(const QString &path, const QString &reason)
{
    return StoreError::withReason(QStringLiteral("The store's model is not valid"), path, reason);
}

StoreError shapeError(const QString &path, const EntityDescription &entity, const QString &reason)
{
    StoreError error = StoreError::withReason(QStringLiteral("The store does not match the model"),
                                              path, reason);
    error.userInfo.insert(StoreError::EntityKey, entity.name);
    return error;
}

StoreError openError(const QString &path, const QSqlError &error)
{
    return StoreError::fromDatabase(QStringLiteral("The store could not be opened"), path, error);
}

QString createTableSql(const EntityDescription &entity)
{
    QStringList columns{StoreSchema::quoted(StoreSchema::RowColumn)
                        + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s};
    for (const QString &attribute : entity.attributes)
        columns.append(StoreSchema::quoted(attribute) + u" TEXT"_s);
    return u"CREATE TABLE "_s + StoreSchema::quoted(entity.name) + u" ("_s + columns.join(u", "_s)
        + u')';
}

} // namespace

QString StoreSchema::quoted(const QString &identifier)
{
    QString escaped = identifier;
    // A"b becomes "A""b": inner quotes are doubled and the whole is wrapped in quotes.
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

std::optional<StoreError> StoreSchema::checkModel(const QString &path) const
{
    QSet<QString> entityNames;
    for (const EntityDescription &entity : m_model.entities) {
        if (!isPlainIdentifier(entity.name))
            return modelError(path,
                              QStringLiteral("\"%1\" is not a valid entity name").arg(entity.name));
        // SQLite reserves names starting with sqlite_ for its own tables.
        if (entity.name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive))
            return modelError(path, QStringLiteral("\"%1\" is a reserved name").arg(entity.name));
        // Names are compared lowercased because SQLite matches names without regard to case, so
        // Note and note would collide.
        if (entityNames.contains(entity.name.toLower()))
            return modelError(path,
                              QStringLiteral("entity \"%1\" is named twice").arg(entity.name));
        entityNames.insert(entity.name.toLower());
        QSet<QString> attributeNames;
        for (const QString &attribute : entity.attributes) {
            if (!isPlainIdentifier(attribute))
                return modelError(path,
                                  QStringLiteral("\"%1\" is not a valid attribute name of %2")
                                      .arg(attribute, entity.name));
            if (attributeNames.contains(attribute.toLower()))
                return modelError(path,
                                  QStringLiteral("attribute \"%1\" of %2 is named twice")
                                      .arg(attribute, entity.name));
            attributeNames.insert(attribute.toLower());
        }
    }
    return std::nullopt;
}

std::optional<StoreError> StoreSchema::prepare(QSqlDatabase db, const QString &path) const
{
    // Every entity is checked before anything is created, so a table with the wrong shape stops
    // the load with no table added.
    QList<const EntityDescription *> missing;
    for (const EntityDescription &entity : m_model.entities) {
        bool exists = false;
        if (auto error = checkTable(db, path, entity, &exists))
            return error;
        if (!exists)
            missing.append(&entity);
    }
    if (missing.isEmpty())
        return std::nullopt;

    // The missing tables are created in one transaction, so either all of them appear or none.
    if (!db.transaction())
        return openError(path, db.lastError());
    for (const EntityDescription *entity : missing) {
        QSqlQuery create(db);
        if (!create.exec(createTableSql(*entity))) {
            const QSqlError error = create.lastError();
            db.rollback();
            return openError(path, error);
        }
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return openError(path, error);
    }
    return std::nullopt;
}

std::optional<StoreError> StoreSchema::checkTable(const QSqlDatabase &db, const QString &path,
                                                  const EntityDescription &entity,
                                                  bool *exists) const
{
    // The first read of the file; it is also where a file that is no database is found out.
    QSqlQuery kind(db);
    // NOCASE matches the way SQLite itself compares names.
    if (!kind.prepare(
            QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE")))
        return openError(path, kind.lastError());
    kind.addBindValue(entity.name);
    if (!kind.exec())
        return openError(path, kind.lastError());
    *exists = kind.next();
    if (!*exists)
        return std::nullopt;
    // An index or view with the entity's name is rejected.
    if (const QString type = kind.value(0).toString(); type != u"table"_s)
        return shapeError(path, entity,
                          QStringLiteral("%1 is a %2, not a table").arg(entity.name, type));

    QSqlQuery columns(db);
    // pk is nonzero for a column of the primary key.
    if (!columns.prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)")))
        return openError(path, columns.lastError());
    columns.addBindValue(entity.name);
    if (!columns.exec())
        return openError(path, columns.lastError());
    // Names are lowercased and later sorted, so neither column order nor case in the file matters.
    // For attributes title and body the expected list is the row column, title and body.
    QStringList expected{RowColumn.toLower()};
    for (const QString &attribute : entity.attributes)
        expected.append(attribute.toLower());
    QStringList found;
    QStringList wrongType;
    while (columns.next()) {
        const QString name = columns.value(0).toString();
        const QString type = columns.value(1).toString();
        const bool isKey = columns.value(2).toInt() != 0;
        const bool isRow = name.compare(RowColumn, Qt::CaseInsensitive) == 0;
        // The row column must be an INTEGER key, and every attribute must be TEXT and not part of
        // the key.
        const bool rightType = isRow ? type.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0 && isKey
                                     : type.compare(u"TEXT"_s, Qt::CaseInsensitive) == 0 && !isKey;
        if (!rightType)
            wrongType.append(name);
        found.append(name.toLower());
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    // Missing or extra columns are reported before wrong types.
    if (found != expected)
        return shapeError(path, entity,
                          QStringLiteral("table %1 has columns (%2), not (%3)")
                              .arg(entity.name, found.join(u", "_s), expected.join(u", "_s)));
    if (!wrongType.isEmpty())
        return shapeError(path, entity,
                          QStringLiteral("columns (%1) of %2 have the wrong type")
                              .arg(wrongType.join(u", "_s), entity.name));
    return std::nullopt;
}

} // namespace velloria
