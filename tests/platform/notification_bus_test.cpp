/*
 * Tests a bus that maps a notification name to observers, each tied to a QObject context. post
 * runs the callbacks registered for that name before it returns, in the order they were
 * registered. An observer stops being called once its context is destroyed, even when that happens
 * during a post.
 */
#include "platform/system/notification_bus.h"

#include <gtest/gtest.h>

#include <memory>

using velloria::NotificationBus;

TEST(NotificationBus, DeliversToEveryObserverOfTheNameBeforePostReturns)
{
    NotificationBus bus;
    QObject a, b;
    QStringList heard;
    bus.observe(QStringLiteral("updateValues"), &a, [&] { heard << QStringLiteral("a"); });
    bus.observe(QStringLiteral("updateValues"), &b, [&] { heard << QStringLiteral("b"); });
    bus.observe(QStringLiteral("other"), &a, [&] { heard << QStringLiteral("other"); });

    bus.post(QStringLiteral("updateValues"));
    EXPECT_EQ(heard, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Posting a name nobody observes does nothing. The count stays at two, and the "other"
    // observer on context a is never reached.
    bus.post(QStringLiteral("nobodyListens"));
    EXPECT_EQ(heard.size(), 2);
}

TEST(NotificationBus, ObserverGoesWithItsContext)
{
    NotificationBus bus;
    int heard = 0;
    auto context = std::make_unique<QObject>();
    bus.observe(QStringLiteral("updateValues"), context.get(), [&] { ++heard; });
    bus.post(QStringLiteral("updateValues"));
    context.reset();
    bus.post(QStringLiteral("updateValues"));
    EXPECT_EQ(heard, 1);
}

TEST(NotificationBus, AnObserverMayDeleteAnotherWhileAPostRuns)
{
    NotificationBus bus;
    auto second = std::make_unique<QObject>();
    QObject first;
    int secondHeard = 0;
    // The first observer destroys the second's context mid-post, so the second callback must be
    // skipped rather than run.
    bus.observe(QStringLiteral("n"), &first, [&] { second.reset(); });
    bus.observe(QStringLiteral("n"), second.get(), [&] { ++secondHeard; });
    bus.post(QStringLiteral("n"));
    EXPECT_EQ(secondHeard, 0);
}
