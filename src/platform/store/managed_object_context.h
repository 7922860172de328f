#pragma once

#include "platform/store/fetch_request.h"
#include "platform/store/managed_object.h"
#include "platform/store/managed_object_model.h"
#include "platform/store/store_error.h"
#include "platform/system/result.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace velloria {

// The main-thread workspace over a container's store: inserts records, fetches them (unsaved
// inserts and unsaved changes included) and saves every pending change in one transaction. It
// owns every object it hands out, and one store row is always the same object.
class ManagedObjectContext {
public:
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext &) = delete;
    ManagedObjectContext &operator=(const ManagedObjectContext &) = delete;

    // A new object with every attribute absent, saved by the next save(); null (with a warning)
    // for an entity the model does not have.
    ManagedObject *insert(const QString &entityName);

    // Saved records oldest first, then unsaved inserts in the order they were made.
    Result<QList<ManagedObject *>> fetch(const FetchRequest &request);

    // On failure nothing is written and every pending change stays pending.
    std::optional<StoreError> save();

    // Takes back every pending change: unsaved inserts are discarded (their objects stay valid
    // for whoever holds them) and changed objects get their saved values again.
    void rollback();

    bool hasChanges() const;

private:
    friend class PersistentContainer;

    explicit ManagedObjectContext(ManagedObjectModel model);
    void attachStore(const QString &connectionName, const QString &path);
    void detachStore(StoreError why);

    ManagedObject *adopt(std::unique_ptr<ManagedObject> object);
    using NewRows = QList<std::pair<ManagedObject *, qint64>>;
    std::optional<StoreError> writeChanges(NewRows *newRows);

    ManagedObjectModel m_model;
    QString m_connectionName;
    QString m_path;
    StoreError m_unavailable;
    std::vector<std::unique_ptr<ManagedObject>> m_objects; // in the order they were made
    QHash<QString, QHash<qint64, ManagedObject *>> m_byRow; // entity name -> store row -> object
};

} // namespace velloria
