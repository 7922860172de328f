// Exporting the largest shipped template at 1125 x 1591 as PNG, JPG and PDF, next to floors
// measured in the same run: painting the card into an image without encoding, and compressing the
// PNG encoder's own filtered rows with its own compressor at its own level (and, for reference,
// with zlib at level 3). Goals: PNG (BM_RenderPng) within 1.5x of BM_PaintThenCompress, JPEG under
// 30 ms, PDF under 50 ms; the print-ready PDF of the same card (3 mm bleed, crop marks, a
// card-sized page, written to a file as the export writes it) within 1.5x of the plain PDF, the
// ratio printed at the end. Then whole processes side by side: `velloria-cli render --format png`
// against rsvg-convert drawing the same card, written as SVG by the same painting code, to the
// same pixel size; goal at most 0.8x. Rows that write something give its size as the counter
// bytes; process rows give the children's CPU time as child_cpu_ms. Fails when the shipped
// templates cannot be read. Run with --benchmark_repetitions=N for medians.
#include "card_svg.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"
#include "export/canvas_renderer.h"
#include "export/png_encoder.h"
#include "export/print_pdf_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace velloria;

namespace {

struct Largest {
    QString catName;
    qint64 number = 0;
    Card card;
};

// The shipped template document with the most bytes, built as the loader builds it.
const Largest &largest()
{
    static const Largest value = [] {
        Largest out;
        const QFileInfoList files = QDir(QStringLiteral(":/")).entryInfoList(
            {QStringLiteral("*Json*.json")}, QDir::Files, QDir::Size);
        if (files.isEmpty())
            return out;
        const QString name = files.first().completeBaseName();
        const qsizetype at = name.lastIndexOf(QStringLiteral("Json"));
        out.catName = name.left(at);
        out.number = name.mid(at + 4).toLongLong();
        const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(
            TemplateResource::read(out.catName, out.number).value_or(QByteArray()));
        if (root)
            TemplateCardBuilder::build(*root, Card::DefaultWidth, out.card);
        return out;
    }();
    return value;
}

const QImage &renderedCard()
{
    static const QImage image = CanvasRenderer::renderImage(largest().card);
    return image;
}

const QByteArray &filteredRows()
{
    static const QByteArray rows = PngEncoder::filteredRows(renderedCard());
    return rows;
}

// The encoder's compression step alone: its compressor and level over its rows.
qint64 compressRows(libdeflate_compressor *compressor, std::vector<char> &out)
{
    const QByteArray &rows = filteredRows();
    return qint64(libdeflate_zlib_compress(compressor, rows.constData(), size_t(rows.size()),
                                           out.data(), out.size()));
}

struct Compressor {
    Compressor() : handle(libdeflate_alloc_compressor(PngEncoder::DefaultLevel)) {}
    ~Compressor() { libdeflate_free_compressor(handle); }
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;
    libdeflate_compressor *handle;
};

void BM_PaintOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CanvasRenderer::renderImage(largest().card));
}

void BM_CompressRowsAtEncoderLevel(benchmark::State &state)
{
    const Compressor compressor;
    std::vector<char> out(libdeflate_zlib_compress_bound(compressor.handle, size_t(filteredRows().size())));
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = compressRows(compressor.handle, out);
    state.counters["bytes"] = double(bytes);
}

// The encoder's other step: the painted image into filtered RGBA rows.
void BM_FilterRows(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PngEncoder::filteredRows(renderedCard()));
}

// The floor of BM_RenderPng: painting, then only compressing rows that are ready.
void BM_PaintThenCompress(benchmark::State &state)
{
    const Compressor compressor;
    std::vector<char> out(libdeflate_zlib_compress_bound(compressor.handle, size_t(filteredRows().size())));
    qint64 bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CanvasRenderer::renderImage(largest().card));
        bytes = compressRows(compressor.handle, out);
    }
    state.counters["bytes"] = double(bytes);
}

// For reference: zlib at level 3 (the encoder's former compressor) over the same rows.
void BM_Zlib3Rows(benchmark::State &state)
{
    const QByteArray &rows = filteredRows();
    std::vector<Bytef> out(compressBound(uLong(rows.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = uLongf(out.size());
        compress2(out.data(), &size, reinterpret_cast<const Bytef *>(rows.constData()),
                  uLong(rows.size()), 3);
    }
    state.counters["bytes"] = double(size);
}

void BM_RenderPng(benchmark::State &state)
{
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = CanvasRenderer::encodePng(CanvasRenderer::renderImage(largest().card)).size();
    state.counters["bytes"] = double(bytes);
}

void BM_RenderJpeg(benchmark::State &state)
{
    const qreal quality = state.range(0) / 100.0;
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = CanvasRenderer::encodeJpeg(CanvasRenderer::renderImage(largest().card), quality).size();
    state.counters["bytes"] = double(bytes);
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Mean seconds of one iteration of each PDF row in its last run, for the ratio printed at the end.
std::map<std::string, double> &pdfSeconds()
{
    static std::map<std::string, double> value;
    return value;
}

template <typename Work>
void timePdf(benchmark::State &state, const char *name, const Work &work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!work()) {
            state.SkipWithError(name);
            return;
        }
    }
    pdfSeconds()[name] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                             .count()
                         / double(state.iterations());
}

void BM_RenderPdf(benchmark::State &state)
{
    qint64 bytes = 0;
    timePdf(state, "plain", [&] {
        bytes = CanvasRenderer::renderPdf(largest().card).value().size();
        return true;
    });
    state.counters["bytes"] = double(bytes);
}

void BM_PrintReadyPdf(benchmark::State &state)
{
    const Card &card = largest().card;
    const Result<PrintLayout> layout = PrintLayout::make(card.canvasSize, PrintOptions::printReady());
    if (!layout.ok()) {
        state.SkipWithError(qPrintable(layout.error().message));
        return;
    }
    const QString path = workDir().filePath(QStringLiteral("print-ready.pdf"));
    timePdf(state, "print_ready", [&] {
        PrintPdfWriter writer(path, *layout);
        return !writer.addCard(card) && !writer.finish();
    });
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// For orientation: Qt's PNG writer at its default settings on the same image.
void BM_QtDefaultPngEncode(benchmark::State &state)
{
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        renderedCard().save(&buffer, "PNG");
        size = bytes.size();
    }
    state.counters["bytes"] = double(size);
}

double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the program once per iteration; it must write output, whose size is reported.
void runProcesses(benchmark::State &state, const QString &program, const QStringList &arguments,
                  const QString &output)
{
    const double before = childCpuMs();
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 failed: %2")
                                               .arg(program, QString::fromLocal8Bit(process.readAllStandardError()))));
            break;
        }
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childCpuMs() - before) / double(state.iterations()));
    state.counters["bytes"] = double(QFileInfo(output).size());
}

void BM_CliRenderPngProcess(benchmark::State &state)
{
    const Largest &card = largest();
    const QString output = workDir().filePath(QStringLiteral("cli.png"));
    runProcesses(state, QStringLiteral(VELLORIA_CLI_PATH),
                 {QStringLiteral("render"), card.catName, QString::number(card.number),
                  QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--out"), output},
                 output);
}

// The card written as SVG by the same painting code.
QString cardSvg()
{
    const QString path = workDir().filePath(QStringLiteral("card.svg"));
    bench::writeCardSvg(largest().card, path);
    return path;
}

void BM_RsvgConvertProcess(benchmark::State &state)
{
    static const QString svg = cardSvg();
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) {
        state.SkipWithError("rsvg-convert is not installed (Debian package librsvg2-bin)");
        return;
    }
    const QString output = workDir().filePath(QStringLiteral("rsvg.png"));
    runProcesses(state, rsvg, bench::rsvgArguments(largest().card, svg, output), output);
}

} // namespace

BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressRowsAtEncoderLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintThenCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib3Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderJpeg)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintReadyPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDefaultPngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliRenderPngProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RsvgConvertProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Largest &card = largest();
    if (card.card.elements.isEmpty()) {
        std::fprintf(stderr, "the largest shipped template is missing or does not open\n");
        return 1;
    }
    std::fprintf(stderr, "largest template: %s %lld, %zu elements\n", qPrintable(card.catName),
                 static_cast<long long>(card.number), size_t(card.card.elements.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::map<std::string, double> &pdf = pdfSeconds();
    if (pdf.count("plain") && pdf.count("print_ready")) {
        std::fprintf(stderr, "print-ready PDF / plain PDF: %.2fx (goal <= 1.5x)\n",
                     pdf.at("print_ready") / pdf.at("plain"));
    }
    return 0;
}
