#pragma once

#include "platform/store/managed_object_context.h"
#include "platform/store/managed_object_model.h"
#include "platform/store/store_description.h"
#include "platform/store/store_error.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace velloria {

// An object store kept in the SQLite file <storeDirectory>/<name>.sqlite, with the one main
// context that works on it. A file it cannot use is reported and left as it is.
class PersistentContainer {
public:
    using LoadCompletion
        = std::function<void(const StoreDescription &, const std::optional<StoreError> &)>;

    PersistentContainer(QString name, ManagedObjectModel model, QString storeDirectory);
    ~PersistentContainer();
    PersistentContainer(const PersistentContainer &) = delete;
    PersistentContainer &operator=(const PersistentContainer &) = delete;

    // Opens the file (creating it and the folder on first use) and the missing entity tables, then
    // calls the completion before returning. Once loaded, later calls report success again.
    void loadPersistentStores(const LoadCompletion &completion);
    bool isLoaded() const { return m_loaded; }

    ManagedObjectContext *viewContext() const { return m_context.get(); }
    QString name() const { return m_name; }
    const ManagedObjectModel &model() const { return m_model; }
    QString storePath() const;
    QUrl storeUrl() const { return QUrl::fromLocalFile(storePath()); }

private:
    std::optional<StoreError> open();
    void closeConnection();

    QString m_name;
    ManagedObjectModel m_model;
    QString m_storeDirectory;
    QString m_connectionName;
    bool m_loaded = false;
    std::unique_ptr<ManagedObjectContext> m_context;
};

} // namespace velloria
