/*
 * Builds store errors that carry the path and a reason in userInfo. fromDatabase takes these from
 * a QSqlError, and userInfoDescription prints the details.
 */
#include "store_error.h"

#include <QSqlError>
#include <QStringList>

namespace velloria {

using namespace Qt::StringLiterals;

StoreError StoreError::withReason(QString description, const QString &path, const QString &reason)
{
    return {std::move(description), {{PathKey, path}, {ReasonKey, reason}}};
}

StoreError StoreError::fromDatabase(QString description, const QString &path,
                                    const QSqlError &error)
{
    // The driver's own text is preferred, falling back to the combined text.
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    StoreError storeError = withReason(std::move(description), path, reason);
    if (!error.nativeErrorCode().isEmpty())
        storeError.userInfo.insert(DatabaseCodeKey, error.nativeErrorCode());
    return storeError;
}

QString StoreError::userInfoDescription() const
{
    QStringList pairs;
    // QVariantMap keeps its keys sorted, which gives the sorted order, for example {path:
    // /data/notes.sqlite, reason: ...}.
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it)
        pairs.append(it.key() + u": "_s + it.value().toString());
    return u'{' + pairs.join(u", "_s) + u'}';
}

} // namespace velloria
