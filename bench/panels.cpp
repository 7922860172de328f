// The editor's panels as a person uses them on Birthday 1, on the content tree built with the app:
// - switching the selected text's font from the font list: the record changes, the label refits
//   its font, and the editor (canvas and list) repaints;
// - opening the background panel with Background, then its Gradient and Texture lists, until all
//   24 thumbnails (14 gradients, 10 general pictures) are decoded and the lists have painted
//   them, from a cold loader each time.
// Goals: the font switch under 8 ms median, the background panel under 100 ms.
// Run with --benchmark_repetitions=N.
#include "catalog/content_tree.h"
#include "editor/card.h"
#include "editor/screens/background_options_vc.h"
#include "editor/screens/background_images_cv_cell.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/editor_panel_services.h"
#include "editor/screens/editor_vc.h"
#include "editor/screens/options_collection_view.h"
#include "editor/screens/text_options_vc.h"
#include "platform/net/http_client.h"
#include "platform/net/image_loader.h"
#include "platform/net/scaled_image_decoder.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/color_picker.h"
#include "platform/services/photo_picker.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace velloria;

namespace {

class SilentAlerts : public AlertPresenter {
public:
    void present(QWidget *, const Alert &) override {}
};

class NoColorPicker : public ColorPicker {
public:
    void pickColor(QWidget *, const QColor &, Selected) override {}
};

class NoPhotoPicker : public PhotoPicker {
public:
    bool isSourceTypeAvailable() const override { return false; }
    void pickPhoto(QWidget *, bool, Picked) override {}
};

// An editor as the app opens it, with its panels, on Birthday 1. Its loader keeps its disk cache
// in `cacheDir`, or in a folder of its own when none is given.
struct OpenEditor {
    HttpClient http;
    SilentAlerts alerts;
    NoColorPicker colors;
    NoPhotoPicker photos;
    QTemporaryDir cache;
    ImageLoader loader;
    EditorVC editor{http, alerts};

    explicit OpenEditor(const QString &assetBase, const QString &cacheDir = {})
        : loader(http, cacheDir.isEmpty() ? cache.filePath(QStringLiteral("images")) : cacheDir)
    {
        editor.setCatName(QStringLiteral("Birthday"));
        editor.setTemplateNumb(1);
        editor.setPanelServices(EditorPanelServices{&loader, &colors, &photos, nullptr, assetBase});
        editor.resize(430, 900);
        editor.loadViewIfNeeded();
        editor.show();
        editor.loadTemplate();
    }

    StickerView *firstText() const
    {
        for (StickerView *sticker : editor.stickerViews()) {
            if (qgraphicsitem_cast<CustomLabel *>(sticker->contentItem()))
                return sticker;
        }
        return nullptr;
    }
};

QString assetBase()
{
    return ContentTree::baseUrl(QCoreApplication::applicationDirPath()).value_or(QString());
}

void BM_FontSwitch(benchmark::State &state)
{
    OpenEditor open(assetBase());
    StickerView *text = open.firstText();
    if (!text) {
        state.SkipWithError("Birthday 1 has no text");
        return;
    }
    open.editor.handleTap(text);
    TextOptionsVC *panel = open.editor.textOptionsVC();
    const int first = int(panel->arrayOfFonts().indexOf(QStringLiteral("Liberation Serif")));
    const int second = int(panel->arrayOfFonts().indexOf(QStringLiteral("Open Sans")));
    if (first < 0 || second < 0) {
        state.SkipWithError("the font list lacks Liberation Serif or Open Sans");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int row = (step++ % 2 == 0) ? first : second;
        panel->textFontCV()->setCurrentRow(row);
        panel->fontTapped(row);
        benchmark::DoNotOptimize(open.editor.grab());
    }
    if (panel->selectedFontIndex() != ((step % 2 == 0) ? second : first))
        state.SkipWithError("the font list did not follow the switch");
}
BENCHMARK(BM_FontSwitch)->Unit(benchmark::kMillisecond);

bool allLoaded(const QListWidget *list)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(BackgroundImagesCVCell::PictureRole).value<QImage>().isNull())
            return false;
    }
    return true;
}

// Shows a list of the background panel and waits, painting as a window would, until every
// thumbnail is in; false after ten seconds.
bool showAndFill(BackgroundOptionsVC *panel, int option, QListWidget *list)
{
    panel->optionsCV()->select(option);
    QElapsedTimer limit;
    limit.start();
    while (!allLoaded(list)) {
        if (limit.hasExpired(10'000))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    benchmark::DoNotOptimize(list->grab());
    return true;
}

// Opens the background panel on a new editor, then Gradient and Texture, until all 24 thumbnails
// are decoded and painted; the time it took, or nothing when they did not all load.
std::optional<qint64> openBackgroundPanel(const QString &base, const QString &cacheDir)
{
    // A fresh editor and loader each time, so no thumbnail is cached in memory.
    auto open = std::make_unique<OpenEditor>(base, cacheDir);
    BackgroundOptionsVC *panel = open->editor.backgroundOptionsVC();
    QElapsedTimer timer;
    timer.start();
    open->editor.showBackgroundOptions();
    const bool filled = showAndFill(panel, 1, panel->gradientCV())
        && showAndFill(panel, 2, panel->bgImagesCV());
    const qint64 elapsed = timer.nsecsElapsed();
    return filled ? std::optional<qint64>(elapsed) : std::nullopt;
}

// Times openBackgroundPanel() once per iteration, stopping with an error when it fails.
void timeOpeningBackgroundPanel(benchmark::State &state, const QString &base,
                                const QString &cacheDir)
{
    for (auto _ : state) {
        const std::optional<qint64> elapsed = openBackgroundPanel(base, cacheDir);
        if (!elapsed) {
            state.SkipWithError("the thumbnails did not all load");
            return;
        }
        state.SetIterationTime(*elapsed / 1e9);
    }
}

// The first time ever: every picture is decoded from its file.
void BM_OpenBackgroundPanelFirstTime(benchmark::State &state)
{
    const QString base = assetBase();
    if (base.isEmpty()) {
        state.SkipWithError("no content tree next to the benchmark");
        return;
    }
    timeOpeningBackgroundPanel(state, base, {});
}
BENCHMARK(BM_OpenBackgroundPanelFirstTime)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every later time, in this run or after a restart: the thumbnails' scaled copies are on disk.
void BM_OpenBackgroundPanel(benchmark::State &state)
{
    const QString base = assetBase();
    QTemporaryDir cache;
    if (base.isEmpty() || !openBackgroundPanel(base, cache.path())) {
        state.SkipWithError("no content tree next to the benchmark, or it did not load");
        return;
    }
    timeOpeningBackgroundPanel(state, base, cache.path());
}
BENCHMARK(BM_OpenBackgroundPanel)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor under the panel: decoding the 24 background pictures at the card's size, one after
// another on one thread, from bytes already read.
void BM_DecodeTheBackgrounds(benchmark::State &state)
{
    const std::optional<QString> tree =
        ContentTree::locate(QCoreApplication::applicationDirPath());
    QList<QByteArray> files;
    if (tree) {
        QDirIterator it(*tree + QStringLiteral("/TemplatesBrimwellAssets/Backgrounds"),
                        {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.append(file.read(ImageLoader::MaxPictureBytes));
        }
    }
    if (files.size() != BackgroundOptionsVC::GradientCount + BackgroundOptionsVC::GeneralCount) {
        state.SkipWithError("the content tree lacks the 24 backgrounds");
        return;
    }
    const QSize card = (Card().canvasSize).toSize();
    for (auto _ : state) {
        for (const QByteArray &bytes : std::as_const(files))
            benchmark::DoNotOptimize(ScaledImageDecoder::decode(bytes, card));
    }
}
BENCHMARK(BM_DecodeTheBackgrounds)->Unit(benchmark::kMillisecond);

} // namespace
