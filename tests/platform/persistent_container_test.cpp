/*
 * Tests PersistentContainer, which places <name>.sqlite in a given folder, creates one table per
 * model entity on load, and reports through a completion callback. Loading must refuse anything it
 * cannot use and leave it untouched: a folder that cannot be made, bytes that are not a database,
 * a table or view of the wrong shape, or names SQLite would confuse. After a failed load the view
 * context still accepts inserts, but fetch and save fail. A fixed file can be loaded again, and
 * each container keeps its own database connection.
 */
#include "platform/store/persistent_container.h"

#include "sqlite_file.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <functional>

using namespace velloria;
using velloria::test::countdownModel;
using velloria::test::fileBytes;
using velloria::test::SqliteFile;

namespace {

struct LoadOutcome {
    int calls = 0;
    StoreDescription description;
    std::optional<StoreError> error;
};

// The outcome is captured by reference and returned right after loadPersistentStores. The checks
// therefore rely on the callback having run before that call returns, and calls shows how many
// times it ran.
LoadOutcome load(PersistentContainer &container)
{
    LoadOutcome outcome;
    container.loadPersistentStores(
        [&outcome](const StoreDescription &description, const std::optional<StoreError> &error) {
            ++outcome.calls;
            outcome.description = description;
            outcome.error = error;
        });
    return outcome;
}

// ASSERT in a void helper only returns from the helper, so a failed open still marks the test
// failed while the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(PersistentContainer, FirstLoadCreatesFolderFileAndTables)
{
    test::TempHome home;
    const QString dir = home.paths().appDataDir() + QStringLiteral("/nested");
    PersistentContainer container(QStringLiteral("Model"), countdownModel(), dir);
    EXPECT_EQ(container.storePath(), dir + QStringLiteral("/Model.sqlite"));
    EXPECT_EQ(container.storeUrl(), QUrl::fromLocalFile(container.storePath()));

    const LoadOutcome outcome = load(container);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_FALSE(outcome.error) << outcome.error->userInfoDescription().toStdString();
    EXPECT_EQ(outcome.description.path, container.storePath());
    EXPECT_TRUE(container.isLoaded());
    ASSERT_TRUE(QFile::exists(container.storePath()));

    SqliteFile file(container.storePath());
    // MyEntity holds the model's attributes plus a _row column.
    EXPECT_EQ(file.column(QStringLiteral("SELECT name FROM pragma_table_info('MyEntity')")),
              QStringList({QStringLiteral("_row"), QStringLiteral("date"), QStringLiteral("id"),
                           QStringLiteral("name")}));
}

TEST(PersistentContainer, ReopeningAddsTablesOfNewEntitiesAndKeepsRecords)
{
    test::TempHome home;
    const QString dir = home.paths().appDataDir();
    {
        PersistentContainer container(QStringLiteral("Model"), countdownModel(), dir);
        ASSERT_FALSE(load(container).error);
        container.viewContext()
            ->insert(QStringLiteral("MyEntity"))
            ->setValue(QStringLiteral("name"), QStringLiteral("Kept"));
        ASSERT_FALSE(container.viewContext()->save());
    }
    // The grown model adds a Note entity. Reopening must create its table and leave the MyEntity
    // row in place.
    ManagedObjectModel grown = countdownModel();
    grown.entities.append({QStringLiteral("Note"), {QStringLiteral("text")}});
    PersistentContainer container(QStringLiteral("Model"), grown, dir);
    ASSERT_FALSE(load(container).error);
    const auto records = container.viewContext()->fetch({QStringLiteral("MyEntity"), {}});
    ASSERT_TRUE(records.ok());
    ASSERT_EQ(records->size(), 1);
    EXPECT_EQ(records->first()->value(QStringLiteral("name")), u"Kept");
    EXPECT_TRUE(container.viewContext()->fetch({QStringLiteral("Note"), {}}).ok());
}

// Each case leaves something at the store's place that cannot be used as the store.
struct UnusableStoreCase {
    const char *name;
    ManagedObjectModel model;
    // Text that the error's ReasonKey entry must contain.
    const char *reasonPart;
    // Sets the case up in the data folder and returns the folder to give the container.
    std::function<QString(const QString &dataDir)> prepare;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const UnusableStoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnusableStore : public ::testing::TestWithParam<UnusableStoreCase> { };

TEST_P(UnusableStore, IsReportedLeftUntouchedAndTheContextStaysUsable)
{
    test::TempHome home;
    const QString dataDir = home.paths().appDataDir();
    ASSERT_TRUE(QDir().mkpath(dataDir));
    const UnusableStoreCase &c = GetParam();
    // prepare can return a folder other than dataDir, as in the first case, where that folder lies
    // under a plain file.
    const QString dir = c.prepare(dataDir);
    const QString path = dir + QStringLiteral("/Model.sqlite");
    const bool hadFile = QFile::exists(path);
    // Snapshot of the bytes, so the test can show that neither the failed load nor the later save
    // changed the file.
    const QByteArray before = hadFile ? fileBytes(path) : QByteArray();

    PersistentContainer container(QStringLiteral("Model"), c.model, dir);
    const LoadOutcome outcome = load(container);

    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(container.isLoaded());
    EXPECT_FALSE(outcome.error->description.isEmpty());
    EXPECT_EQ(outcome.error->userInfo.value(StoreError::PathKey).toString(), path);
    EXPECT_TRUE(outcome.error->userInfo.value(StoreError::ReasonKey)
                    .toString()
                    .contains(QLatin1String(c.reasonPart)))
        << outcome.error->userInfoDescription().toStdString();
    EXPECT_TRUE(outcome.error->userInfoDescription().contains(path));
    // The file must neither appear nor disappear.
    ASSERT_EQ(QFile::exists(path), hadFile);
    if (hadFile) {
        EXPECT_EQ(fileBytes(path), before);
    }

    ManagedObjectContext *context = container.viewContext();
    ASSERT_NE(context, nullptr);
    // With no store loaded, fetch fails, yet insert and setValue still work in memory and mark the
    // context as changed.
    EXPECT_FALSE(context->fetch({QStringLiteral("MyEntity"), {}}).ok());
    ManagedObject *object = context->insert(QStringLiteral("MyEntity"));
    ASSERT_NE(object, nullptr);
    object->setValue(QStringLiteral("name"), QStringLiteral("Party"));
    EXPECT_TRUE(context->hasChanges());
    // The tests treat a truthy save() as failure, matching the falsy saves that follow successful
    // loads elsewhere.
    EXPECT_TRUE(context->save());
    if (hadFile) {
        EXPECT_EQ(fileBytes(path), before);
    }
}

namespace {

// Builds a real SQLite file at dataDir/Model.sqlite from the given statements and returns dataDir
// for the container.
QString makeSqliteFile(const QString &dataDir, const QStringList &statements)
{
    SqliteFile file(dataDir + QStringLiteral("/Model.sqlite"));
    for (const QString &sql : statements)
        file.exec(sql);
    return dataDir;
}

// Note comes before MyEntity, so a loader working in model order reaches the missing Note table
// first.
ManagedObjectModel noteThenCountdownModel()
{
    ManagedObjectModel model = countdownModel();
    model.entities.prepend({QStringLiteral("Note"), {QStringLiteral("text")}});
    return model;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    PersistentContainer, UnusableStore,
    ::testing::Values(
        UnusableStoreCase{"folder cannot be created", countdownModel(), "cannot be created",
                          [](const QString &dataDir) {
                              // A regular file sits where a folder is needed, so making
                              // plain-file/store must fail.
                              writeFile(dataDir + QStringLiteral("/plain-file"), "not a folder");
                              return dataDir + QStringLiteral("/plain-file/store");
                          }},
        UnusableStoreCase{"not a database", countdownModel(), "not a database",
                          [](const QString &dataDir) {
                              // Repeated readable text, so the file is not empty but has no
                              // database header.
                              writeFile(dataDir + QStringLiteral("/Model.sqlite"),
                                        QByteArray("Friday, March 06, 2026\n").repeated(200));
                              return dataDir;
                          }},
        UnusableStoreCase{"table of another shape", countdownModel(), "has columns (x, y)",
                          [](const QString &dataDir) {
                              // A MyEntity table with unrelated columns and a row that must
                              // survive. The reason lists the columns it found.
                              return makeSqliteFile(
                                  dataDir,
                                  {QStringLiteral("CREATE TABLE MyEntity (x INTEGER, y BLOB)"),
                                   QStringLiteral("INSERT INTO MyEntity VALUES (1, 'keep')")});
                          }},
        UnusableStoreCase{
            "table missing a column", countdownModel(), "has columns (_row, date, id)",
            [](const QString &dataDir) {
                // Every column except name is present, so the reason lists the three that are.
                return makeSqliteFile(dataDir,
                                      {QStringLiteral("CREATE TABLE MyEntity (_row INTEGER PRIMARY "
                                                      "KEY AUTOINCREMENT, date TEXT, id TEXT)")});
            }},
        UnusableStoreCase{"view in the table's place", countdownModel(), "view",
                          [](const QString &dataDir) {
                              // SQLite names ignore case, so a lower-case view takes MyEntity's
                              // place even though it has all four columns.
                              return makeSqliteFile(
                                  dataDir,
                                  {QStringLiteral("CREATE VIEW myentity AS SELECT 1 AS _row, "
                                                  "'' AS date, '' AS id, '' AS name")});
                          }},
        // The missing Note table comes first in the model and must not be created either.
        UnusableStoreCase{"one table missing, the next of another shape", noteThenCountdownModel(),
                          "has columns (name)",
                          [](const QString &dataDir) {
                              // Only MyEntity exists, and it has just a name column.
                              return makeSqliteFile(
                                  dataDir, {QStringLiteral("CREATE TABLE MyEntity (name TEXT)")});
                          }}),
    [](const auto &info) {
        QString name = QString::fromLatin1(info.param.name);
        // Each run of non-letters becomes one underscore, because gtest parameter names allow only
        // letters, digits and underscores. For example, "one table missing, the next of another
        // shape" becomes "one_table_missing_the_next_of_another_shape".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
        return name.toStdString();
    });

TEST(PersistentContainer, ModelWithNamesSqliteCannotKeepApartIsRejected)
{
    // Each model has a name SQLite cannot hold or keep apart: a space, quote and comment
    // characters, two names differing only in case, or an attribute that clashes with _row.
    const QList<ManagedObjectModel> models{
        {QStringLiteral("Model"), {{QStringLiteral("My Entity"), {QStringLiteral("id")}}}},
        {QStringLiteral("Model"), {{QStringLiteral("MyEntity"), {QStringLiteral("id\"; --")}}}},
        {QStringLiteral("Model"),
         {{QStringLiteral("MyEntity"), {QStringLiteral("name"), QStringLiteral("Name")}}}},
        {QStringLiteral("Model"),
         {{QStringLiteral("MyEntity"), {}}, {QStringLiteral("myentity"), {}}}},
        {QStringLiteral("Model"), {{QStringLiteral("MyEntity"), {QStringLiteral("_row")}}}},
    };
    for (const ManagedObjectModel &model : models) {
        test::TempHome home;
        PersistentContainer container(QStringLiteral("Model"), model, home.paths().appDataDir());
        const LoadOutcome outcome = load(container);
        EXPECT_TRUE(outcome.error) << model.entities.first().name.toStdString();
        // Rejection must come before anything is written at the store path.
        EXPECT_FALSE(QFile::exists(container.storePath()));
    }
}

TEST(PersistentContainer, LoadCanBeRetriedOnceTheFileIsFixed)
{
    test::TempHome home;
    const QString dir = home.paths().appDataDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    PersistentContainer container(QStringLiteral("Model"), countdownModel(), dir);
    // Garbage at the store path makes the first load fail while leaving the container able to try
    // again.
    writeFile(container.storePath(), "garbage that is not a database file at all");
    ASSERT_TRUE(load(container).error);

    ASSERT_TRUE(QFile::remove(container.storePath()));
    const LoadOutcome retry = load(container);
    ASSERT_FALSE(retry.error) << retry.error->userInfoDescription().toStdString();
    container.viewContext()->insert(QStringLiteral("MyEntity"));
    EXPECT_FALSE(container.viewContext()->save());
    // Loading a loaded store again only reports it.
    EXPECT_FALSE(load(container).error);
    // Still one row, so loading again neither recreated nor emptied the store.
    EXPECT_EQ(container.viewContext()->fetch({QStringLiteral("MyEntity"), {}})->size(), 1);
}

TEST(PersistentContainer, ContainersUseTheirOwnConnectionsAndReleaseThem)
{
    // Counted before any container exists, so connections left by earlier tests do not affect the
    // final comparison.
    const qsizetype before = QSqlDatabase::connectionNames().size();
    test::TempHome home;
    {
        // Each container gets its own folder under home, and so its own Model.sqlite.
        PersistentContainer first(QStringLiteral("Model"), countdownModel(),
                                  home.file(QStringLiteral("a")));
        PersistentContainer second(QStringLiteral("Model"), countdownModel(),
                                   home.file(QStringLiteral("b")));
        ASSERT_FALSE(load(first).error);
        ASSERT_FALSE(load(second).error);
        first.viewContext()->insert(QStringLiteral("MyEntity"));
        ASSERT_FALSE(first.viewContext()->save());
        EXPECT_EQ(first.viewContext()->fetch({QStringLiteral("MyEntity"), {}})->size(), 1);
        // The second container sees none of the first's rows, so the two do not share a file or
        // connection.
        EXPECT_EQ(second.viewContext()->fetch({QStringLiteral("MyEntity"), {}})->size(), 0);
    }
    // Destroying both containers removed every connection they opened.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}
