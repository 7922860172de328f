/*
 * Tests the service key store: which key text validates, an owner-only file as the storage place,
 * the environment variable taking precedence, refusal of bad keys and of paths that are not
 * regular files, and falling back to the file when no session bus exists. read and write answer
 * through callbacks, so the fixture wraps them into blocking helpers that also require the answer
 * to arrive after the call returns. Each test works inside a temporary home, so its key file path
 * is its own.
 */
#include "platform/secrets/service_key_store.h"

#include "temp_home.h"
#include "wait.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using velloria::Error;
using velloria::Result;
using velloria::ServiceKeyStore;
using velloria::test::waitUntil;

namespace {

const QString Key = QStringLiteral("vk-test-store-0123456789abcdefghijklmnopqrstuvwxyzA");

class ServiceKeyStoreTest : public ::testing::Test {
protected:
    // Returns the key result and the place it came from, or an error with Place::Nowhere if no
    // answer arrives within 30 seconds.
    std::pair<Result<QString>, ServiceKeyStore::Place> read(ServiceKeyStore &store)
    {
        std::optional<std::pair<Result<QString>, ServiceKeyStore::Place>> outcome;
        store.read(nullptr, [&](Result<QString> key, ServiceKeyStore::Place place) {
            outcome.emplace(key, place);
        });
        // An answer set before read returns means the callback ran synchronously, which these
        // tests count as a failure.
        EXPECT_FALSE(outcome) << "answered inside the call";
        if (!waitUntil([&] { return outcome.has_value(); }, 30000))
            return {Error{QStringLiteral("no answer")}, ServiceKeyStore::Place::Nowhere};
        return *outcome;
    }

    std::pair<std::optional<Error>, ServiceKeyStore::Place> write(ServiceKeyStore &store,
                                                                  const QString &key)
    {
        std::optional<std::pair<std::optional<Error>, ServiceKeyStore::Place>> outcome;
        // As with read, the callback must come later, and a timeout gives an error reported as
        // Nowhere.
        store.write(key, nullptr, [&](std::optional<Error> error, ServiceKeyStore::Place place) {
            outcome.emplace(error, place);
        });
        EXPECT_FALSE(outcome) << "answered inside the call";
        if (!waitUntil([&] { return outcome.has_value(); }, 30000))
            return {Error{QStringLiteral("no answer")}, ServiceKeyStore::Place::Nowhere};
        return *outcome;
    }

    // Declared before file because file is initialised from home, and members are initialised in
    // declaration order.
    velloria::test::TempHome home;
    QString file = home.file(QStringLiteral("config/service-key"));
};

} // namespace

TEST(ServiceKeyValidation, AcceptsAnyVisibleAsciiKeyAndNothingElse)
{
    // validate returns an error on refusal, so false means the key is accepted, and a single
    // character is enough.
    EXPECT_FALSE(ServiceKeyStore::validate(Key));
    EXPECT_FALSE(ServiceKeyStore::validate(QStringLiteral("k")));
    // Empty text, a space, a tab, a line feed, a carriage return and a non-ASCII character are
    // each refused.
    for (const char *bad : {"", "two words", "tab\there", "line\nbreak", "cr\rx", "caf\xC3\xA9"})
        EXPECT_TRUE(ServiceKeyStore::validate(QString::fromUtf8(bad))) << bad;
}

TEST_F(ServiceKeyStoreTest, KeepsTheKeyInAnOwnerOnlyFileWithoutASecretService)
{
    ServiceKeyStore store(file, ServiceKeyStore::Backend::FileOnly);
    EXPECT_EQ(read(store).second, ServiceKeyStore::Place::Nowhere);

    const auto [error, place] = write(store, Key);
    ASSERT_FALSE(error) << error->message.toStdString();
    EXPECT_EQ(place, ServiceKeyStore::Place::File);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // Only the permission bits are compared: owner read and write, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto [key, from] = read(store);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(*key, Key);
    EXPECT_EQ(from, ServiceKeyStore::Place::File);

    // Writing an empty key succeeds and removes the file.
    EXPECT_FALSE(write(store, QString()).first);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ServiceKeyStoreTest, TheEnvironmentWinsOverTheStore)
{
    ServiceKeyStore store(file, ServiceKeyStore::Backend::FileOnly);
    ASSERT_FALSE(write(store, Key).first);
    // The file already holds a different key, and the environment value must still be the one
    // read.
    qputenv(ServiceKeyStore::EnvironmentVariable, "vk-from-the-environment");
    const auto [key, from] = read(store);
    qunsetenv(ServiceKeyStore::EnvironmentVariable);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(*key, u"vk-from-the-environment");
    EXPECT_EQ(from, ServiceKeyStore::Place::Environment);
}

TEST_F(ServiceKeyStoreTest, RefusesBadKeysAndLeavesWhatIsNotARegularFileAlone)
{
    ServiceKeyStore store(file, ServiceKeyStore::Backend::FileOnly);
    const auto [error, place] = write(store, QStringLiteral("two words"));
    ASSERT_TRUE(error);
    // The refusal message must not echo the rejected key.
    EXPECT_FALSE(error->message.contains(u"two words"));
    EXPECT_FALSE(QFile::exists(file));

    const QString fifo = home.file(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ServiceKeyStore onFifo(fifo, ServiceKeyStore::Backend::FileOnly);
    // A FIFO at the key path makes both write and read fail, and the FIFO must still be there
    // afterwards, not replaced by a regular file.
    EXPECT_TRUE(write(onFifo, Key).first);
    EXPECT_FALSE(read(onFifo).first.ok());
    EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the FIFO was replaced";
}

TEST_F(ServiceKeyStoreTest, WithoutAnyDesktopSessionTheSecretStoreFallsBackToTheFile)
{
    // No session bus: the secret store cannot run, and no person's keyring is touched.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ServiceKeyStore store(file, ServiceKeyStore::Backend::SecretService);
    const auto [error, place] = write(store, Key);
    const auto [key, from] = read(store);
    // The bus address is restored before any assertion, because a failing ASSERT returns early and
    // would leave it unset for later tests.
    if (!bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_FALSE(error) << error->message.toStdString();
    EXPECT_EQ(place, ServiceKeyStore::Place::File);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(*key, Key);
    EXPECT_EQ(from, ServiceKeyStore::Place::File);
}
