// Decoding every shipped template document, next to the bare QJsonDocument::fromJson parse of the
// same bytes and to our JSON reader alone. Goal: decoding costs at most twice the bare parse.
// "per_document" is the time per document; run with --benchmark_repetitions=N for medians.
#include "editor/template_document_decoder.h"
#include "platform/json/json_parser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Every resources/*Json*.json there is; the full fixture when no template has been written yet.
const QList<QByteArray> &documents()
{
    static const QList<QByteArray> all = [] {
        QStringList paths;
        const QDir resources(QStringLiteral(VELLORIA_RESOURCES_DIR));
        const QStringList names = resources.entryList({QStringLiteral("*Json*.json")}, QDir::Files);
        for (const QString &name : names)
            paths.append(resources.filePath(name));
        if (paths.isEmpty())
            paths.append(QStringLiteral(VELLORIA_FIXTURES_DIR "/templates/full.json"));
        QList<QByteArray> bytes;
        for (const QString &path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes.append(file.readAll());
        }
        std::fprintf(stderr, "%lld template documents\n", static_cast<long long>(bytes.size()));
        return bytes;
    }();
    return all;
}

void setCounters(benchmark::State &state)
{
    state.counters["per_document"] = benchmark::Counter(
        double(documents().size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BareQJsonParse(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QByteArray &document : documents())
            benchmark::DoNotOptimize(QJsonDocument::fromJson(document));
    }
    setCounters(state);
}

void BM_JsonReaderOnly(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QByteArray &document : documents())
            benchmark::DoNotOptimize(velloria::JsonParser::parse(document));
    }
    setCounters(state);
}

void BM_TemplateDecode(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QByteArray &document : documents()) {
            const auto root = velloria::TemplateDocumentDecoder::decode(document);
            if (!root)
                state.SkipWithError("a template document does not decode");
            benchmark::DoNotOptimize(root);
        }
    }
    setCounters(state);
}

} // namespace

BENCHMARK(BM_BareQJsonParse);
BENCHMARK(BM_JsonReaderOnly);
BENCHMARK(BM_TemplateDecode);

BENCHMARK_MAIN();
