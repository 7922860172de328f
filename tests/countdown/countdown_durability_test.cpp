#include "countdown/countdown_store.h"
#include "platform/system/pending_reminders.h"

#include "countdown_fixture.h"
#include "wait.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

namespace {

struct Values {
    QString name;
    QString date;
    bool operator==(const Values &) const = default;
};

// What the worker's output says the store must hold: every acknowledged create and update, and
// the one operation it was in the middle of when it was killed, which may or may not be there.
struct Expected {
    QHash<QString, Values> byId;
    QList<Values> createdWithoutId; // acknowledged, killed before it printed the id
    int acknowledged = 0;

    struct InFlight {
        bool create = false;
        QString id;
        Values values;
    };
    std::optional<InFlight> inFlight;

    void read(const QString &output)
    {
        inFlight.reset();
        createdWithoutId.clear();
        std::optional<InFlight> begun;
        for (const QString &line : output.split(u'\n')) {
            if (line.startsWith(QLatin1String("begin create "))) {
                const QString rest = line.mid(13);
                const qsizetype space = rest.indexOf(u' ');
                begun = InFlight{true, {}, {rest.left(space), rest.mid(space + 1)}};
            } else if (line.startsWith(QLatin1String("begin update "))) {
                const QStringList words = line.mid(13).split(u' ');
                begun = InFlight{false, words[0],
                                 {words[1], QStringList(words.mid(2)).join(u' ')}};
            } else if (line == QLatin1String("Counter saved successfully.") && begun) {
                createdWithoutId.append(begun->values);
                ++acknowledged;
                begun.reset();
            } else if (line.startsWith(QLatin1String("created ")) && !createdWithoutId.isEmpty()) {
                byId.insert(line.mid(8), createdWithoutId.takeLast());
            } else if (line == QLatin1String("Counter updated successfully.") && begun) {
                byId.insert(begun->id, begun->values);
                ++acknowledged;
                begun.reset();
            }
        }
        inFlight = begun;
    }
};

} // namespace

// Kills a process that creates and changes countdowns at random moments, 200 acknowledged
// operations in all; after each kill the store must open, hold every acknowledged record as it
// was acknowledged, and no id twice.
TEST(CountdownDurability, EveryAcknowledgedRecordSurvivesAKill)
{
    CountdownStoreFixture fixture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLORIA_HOME"), fixture.home().root());
    QRandomGenerator random(20261214);
    Expected expected;
    int runs = 0;
    while (expected.acknowledged < 200) {
        ASSERT_LT(++runs, 2000) << "the worker makes no progress";
        QProcess worker;
        worker.setProcessEnvironment(environment);
        QString output;
        QObject::connect(&worker, &QProcess::readyReadStandardOutput, [&] {
            output += QString::fromUtf8(worker.readAllStandardOutput());
        });
        worker.start(QStringLiteral(VELLORIA_WORKER_PATH), {QString::number(runs)});
        ASSERT_TRUE(worker.waitForStarted(10000));
        // Killed at a random moment once it is at work: between two lines, inside a save, ...
        ASSERT_TRUE(waitUntil([&] { return output.contains(QLatin1String("begin ")); }, 20000));
        QTimer::singleShot(int(random.bounded(0, 40)), &worker, [&worker] { worker.kill(); });
        ASSERT_TRUE(waitUntil([&] { return worker.state() == QProcess::NotRunning; }, 20000));
        output += QString::fromUtf8(worker.readAllStandardOutput());
        expected.read(output);

        fixture.reopen();
        const auto records = fixture.store().fetchAll();
        ASSERT_TRUE(records.ok()) << records.error().message.toStdString();
        QHash<QString, Values> stored;
        QList<Values> storedValues;
        for (const MyEntity &record : records.value()) {
            const QString id = record.id().value_or(QString());
            ASSERT_FALSE(stored.contains(id)) << "id twice: " << id.toStdString();
            const Values values{record.name().value_or(QString()), record.date().value_or(QString())};
            stored.insert(id, values);
            storedValues.append(values);
        }
        for (auto it = expected.byId.cbegin(); it != expected.byId.cend(); ++it) {
            ASSERT_TRUE(stored.contains(it.key())) << "lost " << it.key().toStdString();
            const bool inFlightUpdate = expected.inFlight && !expected.inFlight->create
                && expected.inFlight->id == it.key() && stored[it.key()] == expected.inFlight->values;
            if (!inFlightUpdate)
                EXPECT_EQ(stored[it.key()], it.value()) << it.key().toStdString();
            else
                expected.byId[it.key()] = expected.inFlight->values;
        }
        for (const Values &values : expected.createdWithoutId)
            EXPECT_TRUE(storedValues.contains(values)) << "lost " << values.name.toStdString();
        // Whatever else is stored is the create it was killed in: adopt it, as the next run can
        // change it.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (expected.byId.contains(it.key()))
                continue;
            const bool acknowledged = expected.createdWithoutId.contains(it.value());
            ASSERT_TRUE(acknowledged
                        || (expected.inFlight && expected.inFlight->create
                            && expected.inFlight->values == it.value()))
                << "a record no one made: " << it.value().name.toStdString();
            expected.byId.insert(it.key(), it.value());
        }
        expected.createdWithoutId.clear();
        const auto reminders = PendingReminders(fixture.dataDir()).read();
        ASSERT_TRUE(reminders.ok()) << "the reminders still read: "
                                    << reminders.error().message.toStdString();
    }
    EXPECT_GE(expected.byId.size(), 1);
}
