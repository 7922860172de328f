// Opening the largest shipped template document as the editor does: read the resource, decode it,
// build the card and fit every text. Measured warm (opened again and again on the main thread,
// fonts and shaped texts cached) and cold (the first open: a fresh thread has no font engines and
// keeps no shaped texts). Goal: under 16 ms median (one frame), cold included. Run with
// --benchmark_repetitions=N for medians. Fails when the shipped templates cannot be read.
#include "editor/card.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

using namespace velloria;

namespace {

struct Largest {
    QString catName;
    qint64 number = 0;
};

// The shipped template document with the most bytes.
Largest largestTemplate()
{
    const QFileInfoList files = QDir(QStringLiteral(":/")).entryInfoList(
        {QStringLiteral("*Json*.json")}, QDir::Files, QDir::Size);
    if (files.isEmpty())
        return {};
    const QString name = files.first().completeBaseName();
    const qsizetype at = name.lastIndexOf(QStringLiteral("Json"));
    return {name.left(at), name.mid(at + 4).toLongLong()};
}

const Largest &largest()
{
    static const Largest value = largestTemplate();
    return value;
}

// The number of elements of the built card; 0 when the template is missing or does not decode.
qsizetype openLargest()
{
    const std::optional<QByteArray> bytes = TemplateResource::read(largest().catName, largest().number);
    if (!bytes)
        return 0;
    const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(*bytes);
    if (!root)
        return 0;
    Card card;
    TemplateCardBuilder::build(*root, Card::DefaultWidth, card);
    return card.elements.size();
}

void BM_OpenLargestTemplateWarm(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(openLargest());
}

void BM_OpenLargestTemplateCold(benchmark::State &state)
{
    for (auto _ : state) {
        double seconds = 0;
        std::thread thread([&seconds] {
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(openLargest());
            seconds = timer.nsecsElapsed() / 1e9;
        });
        thread.join();
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(BM_OpenLargestTemplateWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestTemplateCold)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const qsizetype elements = largest().catName.isEmpty() ? 0 : openLargest();
    if (elements == 0) {
        std::fprintf(stderr, "the largest shipped template is missing or does not open\n");
        return 1;
    }
    std::fprintf(stderr, "largest template: %s %lld, %lld elements\n", qPrintable(largest().catName),
                 static_cast<long long>(largest().number), static_cast<long long>(elements));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
