/*
 * Test helpers for the countdown store: a clock the test controls, and a fixture that opens the
 * store named "Model" through PersistentContainer inside a TempHome's app data folder. Tests seed
 * records with add as an earlier run would have saved them, then read them back with names or
 * through store and context. Calling reopen drops the container and loads the same folder again,
 * so anything read afterwards comes from disk.
 */
#pragma once

#include "countdown/countdown_store.h"
#include "countdown/my_entity.h"
#include "platform/store/persistent_container.h"
#include "platform/system/clock.h"

#include "temp_home.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace velloria::test {

// A clock the test sets and moves.
class FakeClock : public Clock {
public:
    // The default is a fixed noon so results never depend on the real time; tests move it with set
    // or setDay.
    explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 3, 6), QTime(12, 0)))
        : m_now(std::move(now))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    // Only the day is given, so the time falls back to noon unless stated.
    void setDay(const QDate &day, const QTime &time = QTime(12, 0)) { m_now = QDateTime(day, time); }

private:
    QDateTime m_now;
};

// The real countdown store ("Model" in a temporary app data folder), as the app opens it.
class CountdownStoreFixture {
public:
    CountdownStoreFixture() { reopen(); }

    void reopen()
    {
        // The old container is destroyed before the new one opens, so two containers never hold
        // the same store files at once.
        m_container.reset();
        m_container = std::make_unique<PersistentContainer>(QStringLiteral("Model"),
                                                            CountdownStore::model(),
                                                            m_home.paths().appDataDir());
        m_container->loadPersistentStores(
            [](const StoreDescription &, const std::optional<StoreError> &error) {
                // A fatal assertion in a lambda only returns from that lambda; the failure is
                // recorded but reopen still returns normally.
                ASSERT_FALSE(error) << error->description.toStdString();
            });
    }

    ManagedObjectContext *context() const { return m_container->viewContext(); }
    CountdownStore store() const { return CountdownStore(context()); }
    QString dataDir() const { return m_home.paths().appDataDir(); }
    QString storePath() const { return m_container->storePath(); }
    const TempHome &home() const { return m_home; }

    // Saves a record the way an earlier run would have left it.
    MyEntity add(const QString &name, const std::optional<QString> &date,
                 const QString &id = CountdownStore::newId())
    {
        MyEntity record = store().insert();
        record.setId(id);
        record.setName(name);
        record.setDate(date);
        // save yields something only on failure, so a false result means the record reached the
        // store.
        EXPECT_FALSE(store().save());
        return record;
    }

    QStringList names() const
    {
        QStringList result;
        const auto records = store().fetchAll();
        EXPECT_TRUE(records.ok());
        if (records)
            for (const MyEntity &record : records.value())
                result.append(record.name().value_or(QStringLiteral("<none>")));
        return result;
    }

private:
    TempHome m_home;
    std::unique_ptr<PersistentContainer> m_container;
};

} // namespace velloria::test
