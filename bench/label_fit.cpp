// One worst-case refit of a text element whose smaller side is 500 points: a long one-line text,
// so the fitted size lies far below 500 and the scan runs through most of the sizes. The fast fit
// and the linear scan over the same box, each measured the same two ways: with fonts and the shaped
// text cached, and cold in a fresh thread where neither is (the pair to compare is cold against
// cold);
// then a scan that shapes the text with a font at every size. Goals: fast fit under 1 ms median
// cached, under 5 ms cold. Run with --benchmark_repetitions=N.
#include "editor/card.h"
#include "editor/card_fonts.h"
#include "editor/card_text_layout.h"
#include "editor/label_fitter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

using namespace velloria;

namespace {

const QSizeF Bounds(500, 500);

CardElement worstCase()
{
    CardElement element;
    element.kind = CardElement::Kind::Text;
    element.size = Bounds;
    element.text = QStringLiteral("Join us for an afternoon of sunshine, games, music and far too "
                                  "much cake by the pool at the Miller house this summer");
    element.font = FontSpec{QStringLiteral("DancingScript-Bold"), 40};
    return element;
}

// The box as a font at that very size shapes it, with the same settings as the card's fonts.
QSizeF shapedBox(const QString &fontName, const QString &text, qreal size)
{
    QTextLayout layout(text, CardFonts::font(fontName, size),
                       const_cast<QPaintDevice *>(CardFonts::referenceDevice()));
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0);
    layout.endLayout();
    return QSizeF(line.naturalTextWidth(), line.ascent() + line.descent() + qMax<qreal>(0, line.leading()));
}

void BM_FastFitCached(benchmark::State &state)
{
    for (auto _ : state) {
        CardElement element = worstCase();
        LabelFitter::refit(element);
        benchmark::DoNotOptimize(element.font->pointSize);
    }
}

// Times work in a new thread: Qt keeps its font engines per thread, and texts shaped off the main
// thread are not kept, so each run starts with none.
template<typename Work>
void runCold(benchmark::State &state, Work work)
{
    for (auto _ : state) {
        double seconds = 0;
        std::thread thread([&seconds, &work] {
            QElapsedTimer timer;
            timer.start();
            work();
            seconds = timer.nsecsElapsed() / 1e9;
        });
        thread.join();
        state.SetIterationTime(seconds);
    }
}

void BM_FastFitCold(benchmark::State &state)
{
    runCold(state, [] {
        CardElement element = worstCase();
        LabelFitter::refit(element);
        benchmark::DoNotOptimize(element.font->pointSize);
    });
}

void BM_LinearScanCold(benchmark::State &state)
{
    runCold(state, [] {
        const CardElement element = worstCase();
        benchmark::DoNotOptimize(LabelFitter::fitByScan(
            *CardTextLayout::shaped(element.font->name, *element.text), element.size));
    });
}

void BM_LinearScan(benchmark::State &state)
{
    for (auto _ : state) {
        const CardElement element = worstCase();
        benchmark::DoNotOptimize(LabelFitter::fitByScan(
            *CardTextLayout::shaped(element.font->name, *element.text), element.size));
    }
}

void BM_LinearScanShapingEverySize(benchmark::State &state)
{
    const CardElement element = worstCase();
    for (auto _ : state) {
        qreal size = 500;
        for (; size > 0; size -= 1) {
            const QSizeF box = shapedBox(element.font->name, *element.text, size);
            if (box.width() <= Bounds.width() && box.height() <= Bounds.height())
                break;
        }
        benchmark::DoNotOptimize(size);
    }
}

} // namespace

BENCHMARK(BM_FastFitCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastFitCold)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScanCold)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScanShapingEverySize)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CardElement element = worstCase();
    const CardTextLayout layout(element.font->name, *element.text);
    const qreal fast = LabelFitter::fit(layout, Bounds);
    const qreal scanned = LabelFitter::fitByScan(layout, Bounds);
    std::fprintf(stderr, "fitted size: fast %g, linear scan %g\n", fast, scanned);
    if (fast != scanned) {
        std::fprintf(stderr, "the fast fit differs from the linear scan\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
