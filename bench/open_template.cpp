// Opening the largest shipped template document as the editor does: read the resource, decode it,
// build the card and fit every text. Goal: under 16 ms median (one frame). Run with
// --benchmark_repetitions=N for medians.
#include "editor/card.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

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

void BM_OpenLargestTemplate(benchmark::State &state)
{
    static const Largest largest = largestTemplate();
    for (auto _ : state) {
        const std::optional<QByteArray> bytes = TemplateResource::read(largest.catName, largest.number);
        const Result<templatedoc::LogoClass> root =
            TemplateDocumentDecoder::decode(bytes.value_or(QByteArray()));
        if (!root) {
            state.SkipWithError("the largest template does not decode");
            break;
        }
        Card card;
        benchmark::DoNotOptimize(TemplateCardBuilder::build(*root, Card::DefaultWidth, card));
    }
}

} // namespace

BENCHMARK(BM_OpenLargestTemplate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Largest largest = largestTemplate();
    std::fprintf(stderr, "largest template: %s %lld\n", qPrintable(largest.catName),
                 static_cast<long long>(largest.number));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
