// A guest list merged with a shipped template (Birthday 1, "{{Name}}" put into its first text)
// for a generated list of guests (1,000, or VELLORIA_BENCH_GUESTS), side by side in one run:
// - BM_MergePdf, the whole list into one PDF, against BM_SinglePdfRenders, each guest's card
//   rendered alone as a one-page PDF in memory; goal at most 1.2x, and the peak memory of the
//   process (max RSS, counter max_rss_mb) under 200 MB after the merge, which runs first.
// - BM_MergePng, the list into PNG files on all cores, against BM_PngOneThread, the same work
//   (fill, render, encode, write) on one thread; goal at most 0.6x.
// - BM_RsvgConvertLoop: rsvg-convert run once a card over the guests' cards written as SVG (by
//   the same painting code, before the clock starts), as a shell loop would; the ratio is
//   reported.
// Every row runs once; the ratios are printed at the end.
#include "card_svg.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"
#include "export/canvas_renderer.h"
#include "merge/merge_writer.h"
#include "platform/system/unique_file.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace velloria;

namespace {

qsizetype guestCount()
{
    const qsizetype count = qEnvironmentVariableIntValue("VELLORIA_BENCH_GUESTS");
    return count > 0 ? count : 1000;
}

// The template's card with the guest's name in its first text.
Card fieldCard()
{
    Card card;
    const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(
        TemplateResource::read(QStringLiteral("Birthday"), 1).value_or(QByteArray()));
    if (root)
        TemplateCardBuilder::build(*root, Card::DefaultWidth, card);
    for (CardElement &element : card.elements) {
        if (element.kind == CardElement::Kind::Text) {
            element.text = QStringLiteral("Dear {{Name}}");
            break;
        }
    }
    return card;
}

const GuestCards *guestCards()
{
    static const std::optional<GuestCards> cards = []() -> std::optional<GuestCards> {
        GuestList list{{QStringLiteral("Name")}, {}};
        for (qsizetype row = 0; row < guestCount(); ++row)
            list.rows.append({QStringLiteral("Guest %1").arg(row + 1)});
        Result<GuestCards> made = GuestCards::make(fieldCard(), list);
        return made ? std::optional(std::move(made).value()) : std::nullopt;
    }();
    return cards ? &*cards : nullptr;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A fresh, empty folder in the work folder.
QString freshFolder(const QString &name)
{
    QDir folder(workDir().filePath(name));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}

double maxRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Seconds of each row, for the ratios printed at the end.
std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> value;
    return value;
}

template <typename Work>
void timeOnce(benchmark::State &state, const char *name, const Work &work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) {
            state.SkipWithError(name);
            return;
        }
        seconds()[name] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count();
    }
    state.counters["guests"] = double(guestCount());
    state.counters["max_rss_mb"] = maxRssMb();
}

void BM_MergePdf(benchmark::State &state)
{
    const QString path = workDir().filePath(QStringLiteral("Guests.pdf"));
    timeOnce(state, "merge_pdf", [&] { return MergeWriter::writePdf(*guestCards(), path).ok(); });
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_SinglePdfRenders(benchmark::State &state)
{
    timeOnce(state, "single_pdfs", [] {
        for (qsizetype row = 0; row < guestCount(); ++row) {
            if (!CanvasRenderer::renderPdf(guestCards()->cardFor(row).card))
                return false;
        }
        return true;
    });
}

void BM_MergePng(benchmark::State &state)
{
    const QString folder = freshFolder(QStringLiteral("png"));
    timeOnce(state, "merge_png", [&] {
        return MergeWriter::writeImages(*guestCards(), FormatType::PNG, QualityType::Low, folder)
            .ok();
    });
}

void BM_PngOneThread(benchmark::State &state)
{
    const QString folder = freshFolder(QStringLiteral("png-one-thread"));
    timeOnce(state, "png_one_thread", [&] {
        const GuestCards &cards = *guestCards();
        for (qsizetype row = 0; row < cards.count(); ++row) {
            const QByteArray png =
                CanvasRenderer::encodePng(CanvasRenderer::renderImage(cards.cardFor(row).card));
            const QString name = MergeWriter::fileName(row + 1, cards.guestName(row),
                                                       QStringLiteral("png"));
            if (png.isEmpty() || !UniqueFile::write(folder, name, png))
                return false;
        }
        return true;
    });
}

void BM_RsvgConvertLoop(benchmark::State &state)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) {
        state.SkipWithError("rsvg-convert is not installed (Debian package librsvg2-bin)");
        return;
    }
    const GuestCards &cards = *guestCards();
    const QDir svgs(freshFolder(QStringLiteral("svg")));
    const QDir pngs(freshFolder(QStringLiteral("rsvg")));
    for (qsizetype row = 0; row < cards.count(); ++row)
        bench::writeCardSvg(cards.cardFor(row).card, svgs.filePath(QStringLiteral("%1.svg").arg(row)));
    timeOnce(state, "rsvg_loop", [&] {
        for (qsizetype row = 0; row < cards.count(); ++row) {
            QProcess process;
            process.start(rsvg, bench::rsvgArguments(
                                    cards.card(), svgs.filePath(QStringLiteral("%1.svg").arg(row)),
                                    pngs.filePath(QStringLiteral("%1.png").arg(row))));
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                return false;
        }
        return true;
    });
}

void printRatio(const char *what, const std::string &a, const std::string &b, const char *goal)
{
    if (seconds().count(a) && seconds().count(b))
        std::fprintf(stderr, "%s: %.2fx (%s)\n", what, seconds()[a] / seconds()[b], goal);
}

} // namespace

BENCHMARK(BM_MergePdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SinglePdfRenders)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergePng)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngOneThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RsvgConvertLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!guestCards() || guestCards()->card().elements.isEmpty()) {
        std::fprintf(stderr, "the Birthday 1 template is missing or has no field\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("PDF merge / single PDF renders", "merge_pdf", "single_pdfs", "goal <= 1.2x");
    printRatio("PNG merge on all cores / one thread", "merge_png", "png_one_thread", "goal <= 0.6x");
    printRatio("PNG merge on all cores / rsvg-convert loop", "merge_png", "rsvg_loop", "reported");
    std::fprintf(stderr, "peak memory: %.1f MB (goal < 200 MB)\n", maxRssMb());
    return 0;
}
