/*
 * Tests the single-instance guard. The first SingleInstance to claim a name becomes Primary and
 * serves a local socket under it. A later claim on the same name connects, sends its arguments and
 * returns Forwarded, and the primary emits argumentsReceived with them. The later claim blocks
 * until the primary answers on its own thread's event loop, so later starts run on other threads
 * or in other processes. Cases cover a stale socket file, an oversized frame from a raw client,
 * the app started twice, the socket folder when XDG_RUNTIME_DIR is unset, and starts racing over
 * one stale socket.
 */
#include "app/single_instance.h"

#include "temp_home.h"
#include "wait.h"

#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace velloria;

namespace {

// A fresh UUID in every name keeps tests, and runs left over from earlier, from reaching each
// other's instances.
QString freshName()
{
    return QStringLiteral("velloria-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A later start, made on its own thread: the handover blocks until the running one answers from
// this thread's event loop.
std::future<Result<SingleInstance::Role>> startLater(const QString &name, QStringList arguments)
{
    // The name and arguments are captured by value, because the lambda runs on its own thread
    // after this call has returned. The later SingleInstance is created and destroyed on that
    // thread.
    return std::async(std::launch::async, [name, arguments] {
        SingleInstance later(name);
        return later.claim(arguments);
    });
}

template <typename T>
T resultOf(std::future<T> &pending)
{
    // The future is polled with a zero timeout instead of blocking in get(), because blocking here
    // would stop this thread's event loop, which the primary answers from.
    EXPECT_TRUE(test::waitUntil([&] {
        return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    return pending.get();
}

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheRunningOne)
{
    const QString name = freshName();
    SingleInstance running(name);
    QList<QStringList> received;
    QObject::connect(&running, &SingleInstance::argumentsReceived,
                     [&](const QStringList &arguments) { received.append(arguments); });
    // The first claim on a fresh name, with no arguments, has to make this instance Primary.
    const Result<SingleInstance::Role> first = running.claim({});
    ASSERT_TRUE(first) << first.error().message.toStdString();
    EXPECT_EQ(*first, SingleInstance::Role::Primary);

    // Three handovers: several arguments with a space inside one, non-ASCII text, and an empty
    // list. Each must arrive unchanged.
    const QList<QStringList> handed = {
        {QStringLiteral("--open"), QStringLiteral("Birthday Party"), QStringLiteral("12")},
        {QStringLiteral("velloria:open?x=\u00e9t\u00e9")},
        {},
    };
    // Each later start is awaited before the next one begins, so received fills in the same order
    // as handed.
    for (const QStringList &arguments : handed) {
        auto later = startLater(name, arguments);
        const Result<SingleInstance::Role> role = resultOf(later);
        ASSERT_TRUE(role) << role.error().message.toStdString();
        EXPECT_EQ(*role, SingleInstance::Role::Forwarded);
    }
    EXPECT_EQ(received, handed);
}

TEST(SingleInstance, TakesOverANameLeftBehindByAnInstanceThatEnded)
{
    const QString name = freshName();
    // What a crashed instance leaves on Unix: a file at the socket's place that nobody answers.
    QFile stale(QDir::tempPath() + QLatin1Char('/') + name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    SingleInstance running(name);
    const Result<SingleInstance::Role> role = running.claim({});
    ASSERT_TRUE(role) << role.error().message.toStdString();
    EXPECT_EQ(*role, SingleInstance::Role::Primary);
    // The instance that took over must really serve the name, so a later start is forwarded to it.
    auto later = startLater(name, {QStringLiteral("velloria:x")});
    const Result<SingleInstance::Role> handed = resultOf(later);
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, SingleInstance::Role::Forwarded);
}

TEST(SingleInstance, AnOversizedHandoverIsDroppedAndTheNextOneIsTaken)
{
    const QString name = freshName();
    SingleInstance running(name);
    int received = 0;
    QObject::connect(&running, &SingleInstance::argumentsReceived, [&] { ++received; });
    ASSERT_TRUE(running.claim({}));

    // A raw client sends a length header, 4 bytes big-endian as QDataStream writes a quint32,
    // announcing 1 GiB (1 << 30 bytes), but only 1024 bytes follow. The primary must drop this
    // connection instead of waiting for the rest, which the test sees as the socket becoming
    // unconnected.
    QLocalSocket liar;
    liar.connectToServer(name);
    ASSERT_TRUE(test::waitUntil([&] { return liar.state() == QLocalSocket::ConnectedState; }));
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly) << quint32(1u << 30);
    liar.write(header + QByteArray(1024, 'x'));
    EXPECT_TRUE(test::waitUntil([&] { return liar.state() == QLocalSocket::UnconnectedState; }));

    // The server must keep working after the drop. The next proper start is forwarded, and
    // received is exactly 1 because the oversized frame never reached argumentsReceived.
    auto later = startLater(name, {QStringLiteral("velloria:x")});
    EXPECT_TRUE(resultOf(later));
    EXPECT_EQ(received, 1);
}

TEST(SingleInstance, TheSecondStartOfTheAppHandsOverAndEnds)
{
    test::TempHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The temporary home gives the app its own data folder, and so its own socket name, apart from
    // any app already running. The offscreen platform lets it start without a display.
    environment.insert(QStringLiteral("VELLORIA_HOME"), home.root());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(VELLORIA_APP_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString name = SingleInstance::socketName(home.paths().appDataDir()).value();
    // Each probe tries to connect for 100 ms, and the whole wait is up to 20 s, until the first
    // process is listening.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(name);
            return probe.waitForConnected(100);
        },
        20000));

    // The second process must end normally with code 0 within 20 s while the first keeps running,
    // which shows it handed its --open arguments over rather than starting as a second app.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VELLORIA_APP_PATH),
                 {QStringLiteral("--open"), QStringLiteral("Birthday"), QStringLiteral("1")});
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A killed process does not remove its socket, so removeServer deletes what it left.
    first.kill();
    first.waitForFinished();
    QLocalServer::removeServer(name);
}

// The environment a start without a runtime folder sees (su, ssh), with a cache folder of the
// test's own; put back as it was afterwards.
class NoRuntimeFolder {
public:
    // Both variables are saved before they change. qgetenv gives a null array for an unset
    // variable, and the destructor then leaves XDG_RUNTIME_DIR unset, as it was.
    explicit NoRuntimeFolder(const QString &cache)
        : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_cache(qgetenv("XDG_CACHE_HOME"))
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    }
    ~NoRuntimeFolder()
    {
        if (!m_runtime.isNull())
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        qputenv("XDG_CACHE_HOME", m_cache);
    }

private:
    QByteArray m_runtime;
    QByteArray m_cache;
};

// A folder of ours with loose rights is closed again; a link, or a folder someone else owns, is
// never used, since whoever made it could read or take the socket.
TEST(SingleInstance, WithoutARuntimeFolderTheSocketIsInAFolderOnlyWeCanEnter)
{
    // Four states of the private folder before socketName runs; used says whether socketName must
    // succeed.
    enum class Before { Nothing, OpenToOthers, Link, OthersFolder };
    const struct {
        const char *what;
        Before before;
        bool used;
    } cases[] = {
        {"no folder yet", Before::Nothing, true},
        {"ours, open to others", Before::OpenToOthers, true},
        {"a link to a folder", Before::Link, false},
        {"another user's", Before::OthersFolder, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        // The cache folder is moved into the temporary home, so the private folder is looked for
        // at cache/ followed by PrivateFolder inside it.
        const NoRuntimeFolder environment(home.file(QStringLiteral("cache")));
        const QString folder = home.file(QStringLiteral("cache/") + SingleInstance::PrivateFolder);
        const QByteArray native = QFile::encodeName(folder);
        QDir().mkpath(home.file(QStringLiteral("cache")));
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::OpenToOthers:
            // mkdir's mode is narrowed by the umask, so chmod afterwards makes the folder really
            // 0777.
            ASSERT_EQ(::mkdir(native.constData(), 0777), 0);
            ASSERT_EQ(::chmod(native.constData(), 0777), 0);
            break;
        case Before::Link:
            QDir().mkpath(home.file(QStringLiteral("elsewhere")));
            // A symbolic link at the folder's place that leads to a real directory must still be
            // refused.
            ASSERT_TRUE(QFile::link(home.file(QStringLiteral("elsewhere")), folder));
            break;
        case Before::OthersFolder:
            if (::getuid() != 0)
                continue; // only root can give a folder away
            ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
            // The folder is handed to a user id other than root's before socketName runs.
            ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
            break;
        }

        const Result<QString> name = SingleInstance::socketName(home.file(QStringLiteral("data")));
        // Success must match used exactly. The streamed text is the name on success and the error
        // message otherwise.
        ASSERT_EQ(name.ok(), c.used) << (name ? name->toStdString() : name.error().message.toStdString());
        if (!c.used)
            continue;
        EXPECT_TRUE(name->startsWith(folder + u'/')) << name->toStdString();
        struct stat status {};
        // lstat rather than stat, so a link at the folder's place would not pass as a directory.
        // Masked to 07777, the mode must be exactly 0700, which shows that the folder made 0777
        // above was tightened.
        ASSERT_EQ(::lstat(native.constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(status.st_uid, ::getuid());

        // The returned name must be usable: a claim on it becomes Primary.
        SingleInstance running(*name);
        const Result<SingleInstance::Role> role = running.claim({});
        ASSERT_TRUE(role) << role.error().message.toStdString();
        EXPECT_EQ(*role, SingleInstance::Role::Primary);
    }
}

// Starts that find the same stale socket at the same moment: one takes it over, the others hand
// their arguments to that one.
TEST(SingleInstance, StartsRacingForAStaleSocketMakeExactlyOneFirst)
{
    // Ten rounds of four threads each, so that a race which one round misses can show in another.
    constexpr int Rounds = 10;
    constexpr int Starts = 4;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("socket"));
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();

        // Each thread decrements waiting and spins until it reaches zero. No thread claims until
        // all four have arrived, so the claims start as close together as possible.
        std::atomic<int> waiting{Starts};
        std::atomic<int> ended{0};
        std::atomic<int> primaries{0};
        std::vector<std::future<Result<SingleInstance::Role>>> starts;
        for (int i = 0; i < Starts; ++i) {
            starts.push_back(std::async(std::launch::async, [&] {
                --waiting;
                while (waiting > 0) {
                }
                // A thread of its own needs an event dispatcher for the first to answer on.
                const QEventLoop dispatcher;
                SingleInstance start(name);
                const Result<SingleInstance::Role> role = start.claim({});
                // The primary keeps answering until all the others have ended. With four starts
                // and one primary, that is ended == 3.
                if (role && *role == SingleInstance::Role::Primary) {
                    ++primaries;
                    // The first answers the others until each of them is done.
                    test::waitUntil([&] { return ended == Starts - primaries; }, 20000);
                } else {
                    // Forwarded starts and failed claims both count as ended, so the primary's
                    // wait cannot hang on a failure.
                    ++ended;
                }
                return role;
            }));
        }
        // Each round needs exactly one primary and three forwarded starts. A failed claim is
        // neither and shows up as a shortfall in forwarded.
        int forwarded = 0;
        for (auto &start : starts) {
            const Result<SingleInstance::Role> role = resultOf(start);
            if (role && *role == SingleInstance::Role::Forwarded)
                ++forwarded;
        }
        EXPECT_EQ(primaries, 1);
        EXPECT_EQ(forwarded, Starts - 1);
    }
}

} // namespace
