// One fit of FittableFontLabel: a size change of the label refits its font by bisection (eleven
// measurements with the default limits). Fits run on every text and size change, during window
// resizes too. Goal: a fit under 1 ms median, far inside a 16 ms frame.
// Run with --benchmark_repetitions=N.
#include "ui/fittable_font_label.h"


#include <benchmark/benchmark.h>

using namespace velloria;

namespace {

void run(benchmark::State &state, int lines, const QString &text, QSize size)
{
    FittableFontLabel label;
    label.setFont(QFont(QStringLiteral("DejaVu Sans"), 17));
    label.setNumberOfLines(lines);
    label.setFrame(QRect(QPoint(0, 0), size));
    label.setText(text);
    int step = 0;
    for (auto _ : state) {
        // One point wider or back, so every step is a change of size that fits again.
        size.rwidth() += (step++ % 2 == 0) ? 1 : -1;
        label.setFrame(QRect(QPoint(0, 0), size));
        benchmark::DoNotOptimize(label.font().pointSizeF());
    }
}

void BM_FitOneLine(benchmark::State &state)
{
    run(state, 1, QStringLiteral("Save the date: Anna & Ben are getting married"), QSize(320, 60));
}
BENCHMARK(BM_FitOneLine)->Unit(benchmark::kMicrosecond);

void BM_FitWrappedParagraph(benchmark::State &state)
{
    run(state, 0,
        QStringLiteral("Join us for an evening of music, food and dancing under the stars, with "
                       "friends old and new, to celebrate twenty-five years together"),
        QSize(320, 200));
}
BENCHMARK(BM_FitWrappedParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
