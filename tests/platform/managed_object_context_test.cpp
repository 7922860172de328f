/*
 * Tests ManagedObjectContext over a SQLite-backed PersistentContainer. Inserts and changes live in
 * memory until save, which returns a StoreError on failure and an empty optional on success.
 * reopen builds a new container on the same folder to act as the next run. Fetches merge saved
 * rows with unsaved in-memory objects, keep insertion order and return the same object pointers
 * each time, and %@ predicate arguments must match literally. SqliteFile edits the store file
 * directly to force failures, such as a trigger that aborts some inserts or a row deleted behind
 * the context.
 */
#include "platform/store/persistent_container.h"

#include "sqlite_file.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velloria;
using velloria::test::countdownModel;
using velloria::test::SqliteFile;
using namespace Qt::StringLiterals;

namespace {

// The entity and its three attributes; the raw SQL below addresses the same entity as the table
// MyEntity.
const QString Entity = QStringLiteral("MyEntity");
const QString Date = QStringLiteral("date");
const QString Id = QStringLiteral("id");
const QString Name = QStringLiteral("name");

// A countdown store in a temp folder that can be closed and opened again like a new run.
class ManagedObjectContextTest : public ::testing::Test {
protected:
    ManagedObjectContextTest() { reopen(); }

    void reopen()
    {
        // Releasing the old container first means only one container holds the store at a time,
        // and objects from the previous run are gone, so later fetches see only what save wrote.
        m_container.reset();
        m_container = std::make_unique<PersistentContainer>(
            QStringLiteral("Model"), countdownModel(), m_home.paths().appDataDir());
        // An ASSERT inside this lambda returns only from the lambda, but it still marks the test
        // failed and prints the store's error description.
        m_container->loadPersistentStores([](const StoreDescription &, const auto &error) {
            ASSERT_FALSE(error) << error->userInfoDescription().toStdString();
        });
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }
    QString storePath() const { return m_container->storePath(); }

    ManagedObject *create(const QString &id, const QString &name)
    {
        ManagedObject *object = context().insert(Entity);
        object->setValue(Id, id);
        object->setValue(Name, name);
        return object;
    }

    QList<ManagedObject *> fetch(std::optional<Predicate> predicate = {})
    {
        // An empty predicate fetches every object of the entity. On failure the error is reported
        // and an empty list is returned, so the caller's comparison still runs.
        auto result = context().fetch({Entity, std::move(predicate)});
        EXPECT_TRUE(result.ok()) << result.error().message.toStdString();
        return result.ok() ? result.value() : QList<ManagedObject *>();
    }

    QStringList names(std::optional<Predicate> predicate = {})
    {
        QStringList names;
        for (const ManagedObject *object : fetch(std::move(predicate)))
            names.append(object->value(Name).value_or(QStringLiteral("<absent>")));
        return names;
    }

    test::TempHome m_home;
    // Declared after m_home, so the container is destroyed before the temp folder it stores into.
    std::unique_ptr<PersistentContainer> m_container;
};

} // namespace

TEST_F(ManagedObjectContextTest, SavedValuesComeBackInTheNextRunAbsentAndEmptyKeptApart)
{
    EXPECT_TRUE(fetch().isEmpty());
    ManagedObject *object = context().insert(Entity);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->entityName(), Entity);
    EXPECT_TRUE(object->isInserted());
    // A fresh insert has every attribute absent (nullopt), not empty.
    for (const QString &attribute : {Date, Id, Name})
        EXPECT_EQ(object->value(attribute), std::nullopt);

    object->setValue(Id, QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    object->setValue(Name, QStringLiteral("Élodie's 30th 🎉"));
    object->setValue(Date, QString()); // present but empty, as a date field with no text
    EXPECT_TRUE(context().hasChanges());
    // save returns an error only on failure, so false means success. Afterwards the object counts
    // as stored rather than inserted.
    ASSERT_FALSE(context().save());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(object->isInserted());

    ManagedObject *second = context().insert(Entity); // every attribute absent
    ASSERT_FALSE(context().save());
    // Each saved insert gets its own store row.
    ASSERT_NE(second->storeRow(), object->storeRow());

    reopen();
    const QList<ManagedObject *> records = fetch();
    ASSERT_EQ(records.size(), 2);
    // Fetch order is insertion order, so index 0 is the first object saved.
    EXPECT_EQ(records[0]->value(Id), u"3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    EXPECT_EQ(records[0]->value(Name), u"Élodie's 30th 🎉");
    ASSERT_TRUE(records[0]->value(Date).has_value());
    // The empty date survives the round trip as present-but-empty, while the second record's
    // attributes stay absent.
    EXPECT_TRUE(records[0]->value(Date)->isEmpty());
    for (const QString &attribute : {Date, Id, Name})
        EXPECT_EQ(records[1]->value(attribute), std::nullopt);
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(ManagedObjectContextTest, RecordsKeepInsertionOrderAndAnUpdateDoesNotMoveThem)
{
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        create(name.toLower(), name);
        ASSERT_FALSE(context().save());
    }
    EXPECT_EQ(names(), QStringList({u"A"_s, u"B"_s, u"C"_s}));

    reopen();
    const QList<ManagedObject *> first = fetch();
    ASSERT_EQ(first.size(), 3);
    // Updating the middle record must leave it in place: after reopen the order is A, B2, C, not
    // A, C, B2.
    first[1]->setValue(Name, QStringLiteral("B2"));
    first[1]->setValue(Date, QStringLiteral("Friday, March 06, 2026"));
    ASSERT_FALSE(context().save());
    EXPECT_EQ(fetch(), first); // the same objects on every fetch
    reopen();
    EXPECT_EQ(names(), QStringList({u"A"_s, u"B2"_s, u"C"_s}));
}

TEST_F(ManagedObjectContextTest, UnsavedInsertsAndChangesAreFetchedAsTheyAreInMemory)
{
    ManagedObject *a = create(QStringLiteral("a"), QStringLiteral("A"));
    ASSERT_FALSE(context().save());
    ManagedObject *b = create(QStringLiteral("b"), QStringLiteral("B"));
    // The unsaved b is fetched after the saved a.
    EXPECT_EQ(fetch(), QList<ManagedObject *>({a, b}));

    a->setValue(Name, QStringLiteral("A2"));
    // Predicates match the in-memory value: the unsaved A2 matches, and the stored A no longer
    // does.
    EXPECT_EQ(fetch(Predicate(QStringLiteral("name == %@"), {u"A2"_s})),
              QList<ManagedObject *>({a}));
    EXPECT_TRUE(fetch(Predicate(QStringLiteral("name == %@"), {u"A"_s})).isEmpty());
    EXPECT_EQ(fetch(Predicate(QStringLiteral("id == %@"), {u"b"_s})), QList<ManagedObject *>({b}));

    ASSERT_FALSE(context().save());
    EXPECT_EQ(fetch(), QList<ManagedObject *>({a, b}));
    reopen();
    EXPECT_EQ(names(), QStringList({u"A2"_s, u"B"_s}));
}

TEST_F(ManagedObjectContextTest, FetchByIdComparesTheWholeTextLiterally)
{
    // The ids hold quotes, SQL fragments, the placeholder text itself and an empty string. Each
    // must match only itself.
    const QStringList ids{
        QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"), QStringLiteral("x' OR '1'='1"),
        QStringLiteral("a\"b\"; DROP TABLE MyEntity; --"), QStringLiteral("%@"), u""_s};
    for (const QString &id : ids)
        create(id, u"name of "_s + id);
    // This object's id is unset entirely, so only a null QVariant argument finds it, not the empty
    // string.
    create(QStringLiteral("unused"), QStringLiteral("no id"))->setValue(Id, std::nullopt);
    ASSERT_FALSE(context().save());
    reopen();

    struct Case {
        QVariant argument;
        QStringList expected;
    };
    // Matching is exact, case-sensitive and over the whole string: lowercasing ids[0] or adding a
    // trailing space finds nothing, and neither does a piece of ids[1].
    const QList<Case> cases{
        {ids[0], {u"name of "_s + ids[0]}},
        {ids[0].toLower(), {}},
        {ids[0] + u' ', {}},
        {ids[1], {u"name of "_s + ids[1]}},
        {QStringLiteral("x"), {}},
        {QStringLiteral("' OR 1=1 --"), {}},
        {ids[2], {u"name of "_s + ids[2]}},
        {ids[3], {u"name of "_s + ids[3]}},
        {u""_s, {u"name of "_s}},
        {QVariant(), {u"no id"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(Predicate(QStringLiteral("id == %@"), {c.argument})), c.expected)
            << c.argument.toString().toStdString();
    // 5 ids plus the one with no id gives 6, so none of the lookups above removed or added
    // records.
    EXPECT_EQ(fetch().size(), ids.size() + 1);

    // Both comparisons must hold; pairing ids[1] with the name of ids[0] matches nothing.
    EXPECT_EQ(names(Predicate(QStringLiteral("id == %@ AND name == %@"),
                              {ids[1], QString(u"name of "_s + ids[1])})),
              QStringList({u"name of "_s + ids[1]}));
    EXPECT_TRUE(names(Predicate(QStringLiteral("id == %@ AND name == %@"),
                                {ids[1], QString(u"name of "_s + ids[0])}))
                    .isEmpty());
}

TEST_F(ManagedObjectContextTest, UnusableRequestsAreErrorsNotCrashes)
{
    create(QStringLiteral("a"), QStringLiteral("A"));
    ASSERT_FALSE(context().save());
    // Each request must fail: an unknown entity, an unknown attribute, a wrong-case name, the _row
    // column, an extra clause, a literal in place of a placeholder, too few or too many arguments,
    // or a non-string argument.
    const QList<FetchRequest> requests{
        {QStringLiteral("Countdown"), {}},
        {Entity, Predicate(QStringLiteral("title == %@"), {u"A"_s})},
        {Entity, Predicate(QStringLiteral("ID == %@"), {u"a"_s})},
        {Entity, Predicate(QStringLiteral("_row == %@"), {u"1"_s})},
        {Entity, Predicate(QStringLiteral("id == %@ OR 1 == 1"), {u"a"_s})},
        {Entity, Predicate(QStringLiteral("id == 'a'"), {})},
        {Entity, Predicate(QStringLiteral("id == %@"), {})},
        {Entity, Predicate(QStringLiteral("id == %@"), {u"a"_s, u"b"_s})},
        {Entity, Predicate(QStringLiteral("id == %@"), {42})},
    };
    for (const FetchRequest &request : requests) {
        const auto result = context().fetch(request);
        EXPECT_FALSE(result.ok())
            << (request.predicate ? request.predicate->format() : request.entityName).toStdString();
    }
    // Inserting an unknown entity yields null rather than an object.
    EXPECT_EQ(context().insert(QStringLiteral("Countdown")), nullptr);
    // The failed requests left the stored record untouched.
    EXPECT_EQ(names(), QStringList({u"A"_s}));
}

TEST_F(ManagedObjectContextTest, SettingAnUnknownAttributeChangesNothing)
{
    ManagedObject *object = create(QStringLiteral("a"), QStringLiteral("A"));
    ASSERT_FALSE(context().save());
    object->setValue(QStringLiteral("title"), QStringLiteral("T"));
    object->setValue(Name, QStringLiteral("A")); // the value it already has
    // An unknown attribute is ignored, and setting the value already held does not count as a
    // change.
    EXPECT_FALSE(object->hasChanges());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(object->value(QStringLiteral("title")), std::nullopt);
}

TEST_F(ManagedObjectContextTest, FailedSaveWritesNothingAndKeepsChangesForTheNextSave)
{
    ManagedObject *kept = create(QStringLiteral("k"), QStringLiteral("Kept"));
    ASSERT_FALSE(context().save());
    SqliteFile file(storePath());
    // The trigger aborts any insert whose name is 'bad', so the next save fails partway after
    // queuing kept's update and a's insert.
    file.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON MyEntity "
                             "WHEN NEW.name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    kept->setValue(Name, QStringLiteral("Kept2"));
    ManagedObject *a = create(QStringLiteral("a"), QStringLiteral("A"));
    ManagedObject *b = create(QStringLiteral("b"), QStringLiteral("bad"));
    const std::optional<StoreError> error = context().save();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->userInfoDescription().contains(u"refused"))
        << error->userInfoDescription().toStdString();
    EXPECT_EQ(error->userInfo.value(StoreError::PathKey).toString(), storePath());
    // The file still holds only the original Kept: neither kept's update nor a's insert was
    // written, so a failed save writes nothing.
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM MyEntity ORDER BY _row")),
              QStringList({u"Kept"_s}));
    EXPECT_TRUE(context().hasChanges());
    EXPECT_TRUE(a->isInserted());
    EXPECT_TRUE(kept->hasChanges());
    // After the failure, all three objects stay pending in memory, in order.
    EXPECT_EQ(fetch(), QList<ManagedObject *>({kept, a, b}));

    // Renaming b lifts the trigger's condition, so the retry writes all three pending changes.
    b->setValue(Name, QStringLiteral("B"));
    ASSERT_FALSE(context().save());
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM MyEntity ORDER BY _row")),
              QStringList({u"Kept2"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(fetch(), QList<ManagedObject *>({kept, a, b}));
}

TEST_F(ManagedObjectContextTest, UpdateOfARecordGoneFromTheFileFails)
{
    ManagedObject *object = create(QStringLiteral("a"), QStringLiteral("A"));
    ASSERT_FALSE(context().save());
    // The row vanishes behind the context, so the update below has nothing to change in the file.
    SqliteFile(storePath()).exec(QStringLiteral("DELETE FROM MyEntity"));
    object->setValue(Name, QStringLiteral("A2"));
    // A returned error means the save failed, and the object keeps its unsaved change.
    EXPECT_TRUE(context().save());
    EXPECT_TRUE(object->hasChanges());
}

TEST_F(ManagedObjectContextTest, RollbackTakesBackInsertsAndChangesAfterAFailedSave)
{
    ManagedObject *kept = create(QStringLiteral("k"), QStringLiteral("Kept"));
    ASSERT_FALSE(context().save());
    SqliteFile file(storePath());
    file.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON MyEntity "
                             "WHEN NEW.name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    kept->setValue(Name, QStringLiteral("Changed"));
    ManagedObject *bad = create(QStringLiteral("b"), QStringLiteral("bad"));
    // Fails because of the trigger, leaving kept's change and the bad insert pending.
    ASSERT_TRUE(context().save());

    // rollback drops the unsaved insert and restores kept's saved name.
    context().rollback();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(bad->isDiscarded());
    EXPECT_EQ(kept->value(Name), QStringLiteral("Kept"));
    EXPECT_EQ(fetch(), QList<ManagedObject *>({kept}));
    // A discarded object ignores setValue, so the context stays clean.
    bad->setValue(Name, QStringLiteral("good now"));
    EXPECT_FALSE(context().hasChanges()) << "a discarded insert takes no more values";

    create(QStringLiteral("n"), QStringLiteral("New"));
    ASSERT_FALSE(context().save());
    // Only Kept and New reach the file; the discarded insert is never written.
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM MyEntity ORDER BY _row")),
              QStringList({u"Kept"_s, u"New"_s}));
}
