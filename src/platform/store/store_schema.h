#pragma once

#include "platform/store/managed_object_model.h"
#include "platform/store/store_error.h"

#include <optional>

class QSqlDatabase;

namespace velloria {

// The tables that hold a model in SQLite: one per entity, named after it, with an integer row key
// that grows with every insert and one text column per attribute.
class StoreSchema {
public:
    static inline const QString RowColumn = QStringLiteral("_row");

    explicit StoreSchema(const ManagedObjectModel &model) : m_model(model) { }

    // Entity and attribute names must be plain identifiers that stay distinct in SQLite, which
    // ignores case in names.
    std::optional<StoreError> checkModel(const QString &path) const;

    // Checks every existing entity table and creates the missing ones; when a table has the wrong
    // shape, or the file is no database, nothing is written.
    std::optional<StoreError> prepare(QSqlDatabase db, const QString &path) const;

    static QString quoted(const QString &identifier);

private:
    std::optional<StoreError> checkTable(const QSqlDatabase &db, const QString &path,
                                         const EntityDescription &entity, bool *exists) const;

    const ManagedObjectModel &m_model;
};

} // namespace velloria
