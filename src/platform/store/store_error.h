#pragma once

#include <QString>
#include <QVariantMap>

class QSqlError;

namespace velloria {

// Why the object store could not load, fetch or save: a sentence plus details (the store path,
// the database's reason, the entity concerned).
struct StoreError {
    static inline const QString PathKey = QStringLiteral("path");
    static inline const QString ReasonKey = QStringLiteral("reason");
    static inline const QString EntityKey = QStringLiteral("entity");
    static inline const QString DatabaseCodeKey = QStringLiteral("databaseCode");

    QString description;
    QVariantMap userInfo;

    static StoreError withReason(QString description, const QString &path, const QString &reason);
    static StoreError fromDatabase(QString description, const QString &path,
                                   const QSqlError &error);

    // The details as one line, "{key: value, ...}", keys in sorted order.
    QString userInfoDescription() const;
};

} // namespace velloria
