// The countdown list with 10,000 countdowns in the store: a reload (fetch all, reverse, read every
// date, then the first paint of the rows on screen), and scrolling one page with its repaint.
// Goals: the reload under 50 ms median, a page under 8 ms. The memory the list takes (resident
// size after a reload and paint, above the app without the list) is reported as the counter
// list_MB; goal under 20 MB. Run with --benchmark_repetitions=N.
#include "countdown/countdown_date_format.h"
#include "countdown/countdown_store.h"
#include "countdown/screens/counter_list_model.h"
#include "countdown/screens/home_vc.h"
#include "platform/screens/window.h"
#include "platform/store/persistent_container.h"
#include "platform/system/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

using namespace velloria;

namespace {

constexpr int Countdowns = 10000;

// Resident size of this process in bytes, from /proc/self/status.
qint64 statusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// A store of 10,000 countdowns on days around today, opened as the app opens it.
struct FilledStore {
    QTemporaryDir dir;
    std::unique_ptr<PersistentContainer> container;

    FilledStore()
    {
        container = std::make_unique<PersistentContainer>(QStringLiteral("Model"),
                                                          CountdownStore::model(), dir.path());
        container->loadPersistentStores({});
        const CountdownStore store(container->viewContext());
        const CountdownDateFormat format;
        QRandomGenerator random(11);
        for (int i = 0; i < Countdowns; ++i) {
            MyEntity record = store.insert();
            record.setId(CountdownStore::newId());
            record.setName(QStringLiteral("Countdown number %1").arg(i));
            record.setDate(format.format(QDate::currentDate().addDays(random.bounded(-60, 800))));
        }
        store.save();
        // The app opens the store afresh: nothing of it is in memory yet.
        container = std::make_unique<PersistentContainer>(QStringLiteral("Model"),
                                                          CountdownStore::model(), dir.path());
        container->loadPersistentStores({});
    }
};

struct ShownList {
    SystemClock clock;
    Window window;
    HomeVC *home;
    QImage frame{430, 800, QImage::Format_ARGB32_Premultiplied};

    explicit ShownList(PersistentContainer &container)
        : home(new HomeVC([&container] { return container.viewContext(); }, clock))
    {
        window.resize(430, 900);
        window.setRootScreen(home);
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
    }

    // What reaching the screen costs: the rows in view painted into a frame.
    void paintVisibleRows()
    {
        QListView *view = home->collectionView();
        frame.fill(Qt::white);
        view->viewport()->render(&frame);
    }
};

void BM_Reload(benchmark::State &state)
{
    FilledStore store;
    ShownList list(*store.container);
    for (auto _ : state) {
        list.home->getAllCounters();
        list.paintVisibleRows();
    }
    state.counters["rows"] = double(list.home->model()->rowCount());
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollOnePage(benchmark::State &state)
{
    FilledStore store;
    ShownList list(*store.container);
    QScrollBar *bar = list.home->collectionView()->verticalScrollBar();
    for (auto _ : state) {
        if (bar->value() + bar->pageStep() > bar->maximum())
            bar->setValue(0);
        bar->setValue(bar->value() + bar->pageStep());
        list.paintVisibleRows();
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list's own memory: the app with its store open, then the list shown, reloaded and painted.
void BM_ListMemory(benchmark::State &state)
{
    for (auto _ : state) {
        FilledStore store;
        // Memory freed while filling the store goes back to the system first, so it does not
        // hide what the list takes.
        malloc_trim(0);
        const qint64 before = statusBytes("VmRSS:");
        {
            ShownList list(*store.container);
            list.paintVisibleRows();
            const qint64 after = statusBytes("VmRSS:");
            state.counters["list_MB"] = double(after - before) / (1024 * 1024);
        }
    }
}
BENCHMARK(BM_ListMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
