#include "app/single_instance.h"

#include "temp_home.h"
#include "wait.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <future>

using namespace velloria;

namespace {

QString freshName()
{
    return QStringLiteral("velloria-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A later start, made on its own thread: the handover blocks until the running one answers from
// this thread's event loop.
std::future<Result<SingleInstance::Role>> startLater(const QString &name, QStringList arguments)
{
    return std::async(std::launch::async, [name, arguments] {
        SingleInstance later(name);
        return later.claim(arguments);
    });
}

template <typename T>
T resultOf(std::future<T> &pending)
{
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
    const Result<SingleInstance::Role> first = running.claim({});
    ASSERT_TRUE(first) << first.error().message.toStdString();
    EXPECT_EQ(*first, SingleInstance::Role::Primary);

    const QList<QStringList> handed = {
        {QStringLiteral("--open"), QStringLiteral("Birthday Party"), QStringLiteral("12")},
        {QStringLiteral("velloria:open?x=\u00e9t\u00e9")},
        {},
    };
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

    QLocalSocket liar;
    liar.connectToServer(name);
    ASSERT_TRUE(test::waitUntil([&] { return liar.state() == QLocalSocket::ConnectedState; }));
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly) << quint32(1u << 30);
    liar.write(header + QByteArray(1024, 'x'));
    EXPECT_TRUE(test::waitUntil([&] { return liar.state() == QLocalSocket::UnconnectedState; }));

    auto later = startLater(name, {QStringLiteral("velloria:x")});
    EXPECT_TRUE(resultOf(later));
    EXPECT_EQ(received, 1);
}

TEST(SingleInstance, TheSecondStartOfTheAppHandsOverAndEnds)
{
    test::TempHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLORIA_HOME"), home.root());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(VELLORIA_APP_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString name = SingleInstance::socketName(home.paths().appDataDir());
    EXPECT_TRUE(test::waitUntil(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(name);
            return probe.waitForConnected(100);
        },
        20000));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VELLORIA_APP_PATH),
                 {QStringLiteral("--open"), QStringLiteral("Birthday"), QStringLiteral("1")});
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    QLocalServer::removeServer(name);
}

} // namespace
