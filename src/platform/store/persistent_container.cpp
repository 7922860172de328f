/*
 * Owns one named SQLite connection and the context that uses it. loadPersistentStores runs open
 * once: it validates the model, checks the driver and folder, adds and opens the connection, then
 * lets StoreSchema check tables and create missing ones. On failure the connection is closed and
 * the context is detached with the error; on success the context is attached with the connection
 * name. The destructor removes the context before the connection.
 */
#include "persistent_container.h"

#include "platform/store/store_schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>

namespace velloria {

using namespace Qt::StringLiterals;

namespace {

const QString DriverName = QStringLiteral("QSQLITE");

QString newConnectionName()
{
    // QSqlDatabase registers connections by name for the whole process, so each container takes
    // the next number, for example velloria-store-1.
    static std::atomic<int> counter = 0;
    return QStringLiteral("velloria-store-%1").arg(++counter);
}

StoreError cannotOpen(const QString &path, const QString &reason)
{
    return StoreError::withReason(QStringLiteral("The store could not be opened"), path, reason);
}

} // namespace

PersistentContainer::PersistentContainer(QString name, ManagedObjectModel model,
                                         QString storeDirectory)
    : m_name(std::move(name)),
      m_model(std::move(model)),
      m_storeDirectory(std::move(storeDirectory)),
      m_connectionName(newConnectionName()),
      m_context(new ManagedObjectContext(m_model))
{
}

PersistentContainer::~PersistentContainer()
{
    // The context goes first, so nothing can reach the connection after it is removed.
    m_context.reset();
    closeConnection();
}

QString PersistentContainer::storePath() const
{
    // For example, the name notes in /data gives /data/notes.sqlite.
    return QDir(m_storeDirectory).filePath(m_name + QStringLiteral(".sqlite"));
}

void PersistentContainer::loadPersistentStores(const LoadCompletion &completion)
{
    const QString path = storePath();
    std::optional<StoreError> error;
    // Once loaded, open is skipped and error stays empty, so success is reported again.
    if (!m_loaded) {
        error = open();
        if (error) {
            // Removes any connection left by a partial open. m_loaded stays false, so a later call
            // tries again under the same name.
            closeConnection();
            m_context->detachStore(*error);
        } else {
            m_loaded = true;
            m_context->attachStore(m_connectionName, path);
        }
    }
    if (completion)
        completion(StoreDescription{QStringLiteral("SQLite"), path}, error);
}

std::optional<StoreError> PersistentContainer::open()
{
    const QString path = storePath();
    const StoreSchema schema(m_model);
    // The model is checked first, so an invalid model is reported before any folder or file is
    // touched.
    if (auto error = schema.checkModel(path))
        return error;
    if (!QSqlDatabase::isDriverAvailable(DriverName))
        return cannotOpen(path, QStringLiteral("the SQLite driver of Qt SQL is not installed"));
    if (m_storeDirectory.isEmpty() || !QDir().mkpath(m_storeDirectory))
        return cannotOpen(path,
                          QStringLiteral("the folder %1 cannot be created").arg(m_storeDirectory));
    if (!QFileInfo(m_storeDirectory).isWritable())
        return cannotOpen(path,
                          QStringLiteral("the folder %1 is not writable").arg(m_storeDirectory));
    // An existing folder at the store path is reported here instead of failing later in the
    // driver.
    if (QFileInfo(path).isDir())
        return cannotOpen(path, QStringLiteral("the store path is a folder"));

    QSqlDatabase db = QSqlDatabase::addDatabase(DriverName, m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return StoreError::fromDatabase(QStringLiteral("The store could not be opened"), path,
                                        db.lastError());
    // If the schema step fails, the connection stays added; loadPersistentStores closes it.
    return schema.prepare(db, path);
}

void PersistentContainer::closeConnection()
{
    // Does nothing if the connection was never added or has already been removed.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

} // namespace velloria
