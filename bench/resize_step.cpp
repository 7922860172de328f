// One step of a person resizing the selected text element from its corner handle, through the
// canvas view: the mouse move reaches the handle, the sticker takes its new size, the label
// refits its font to it and the card's record hears the new geometry. Measured on its own and
// with a full repaint of the canvas view after it (grabbed, so it really paints offscreen). Goal: the step under 4 ms median.
// Run with --benchmark_repetitions=N.
#include "editor/screens/canvas_viewport.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/editor_vc.h"
#include "platform/net/http_client.h"
#include "platform/services/alert_presenter.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

using namespace velloria;

namespace {

class SilentAlerts : public AlertPresenter {
public:
    void present(QWidget *, const Alert &) override {}
};

void sendMouse(CanvasViewport *view, QEvent::Type type, const QPointF &scenePoint)
{
    const QPointF local = view->mapFromScene(scenePoint);
    const QPointF global = view->viewport()->mapToGlobal(local);
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                         : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

// An editor showing Birthday 1 with its largest text selected and its resize handle held.
struct HeldResize {
    HttpClient http;
    SilentAlerts alerts;
    EditorVC editor{http, alerts};
    StickerView *sticker = nullptr;
    QPointF handle;

    HeldResize()
    {
        editor.setCatName(QStringLiteral("Birthday"));
        editor.setTemplateNumb(1);
        editor.resize(430, 900);
        editor.loadViewIfNeeded();
        editor.show();
        editor.loadTemplate();
        for (StickerView *candidate : editor.stickerViews()) {
            if (qgraphicsitem_cast<CustomLabel *>(candidate->contentItem())
                && (!sticker || candidate->bounds().width() > sticker->bounds().width()))
                sticker = candidate;
        }
        editor.handleTap(sticker);
        const QRectF bounds = sticker->bounds();
        handle = sticker->mapToScene(QPointF(bounds.width() / 2, bounds.height() / 2));
        sendMouse(editor.canvasViewport(), QEvent::MouseButtonPress, handle);
    }
    ~HeldResize() { sendMouse(editor.canvasViewport(), QEvent::MouseButtonRelease, handle); }
};

void run(benchmark::State &state, bool repaint)
{
    HeldResize held;
    CanvasViewport *view = held.editor.canvasViewport();
    int edits = 0;
    QObject::connect(held.sticker, &StickerView::geometryEdited, [&] { ++edits; });
    int step = 0;
    for (auto _ : state) {
        // Back and forth by a few points, so every step changes the size.
        const qreal delta = (step++ % 2 == 0) ? 6 : 0;
        sendMouse(view, QEvent::MouseMove, held.handle + QPointF(delta, delta));
        if (repaint)
            benchmark::DoNotOptimize(view->viewport()->grab());
    }
    if (edits < step)
        state.SkipWithError("the handle did not resize the sticker on every step");
}

void BM_ResizeStep(benchmark::State &state)
{
    run(state, false);
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond);

void BM_ResizeStepWithRepaint(benchmark::State &state)
{
    run(state, true);
}
BENCHMARK(BM_ResizeStepWithRepaint)->Unit(benchmark::kMillisecond);

} // namespace
