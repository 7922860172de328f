/*
 * Fits the scene's rectangle into the widget at its own aspect ratio, centred. It refits whenever
 * the widget is resized or shown.
 */
#include "canvas_viewport.h"

#include <QPainter>

namespace velloria {

CanvasViewport::CanvasViewport(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                   | QPainter::TextAntialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    // Every change repaints the whole viewport.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

void CanvasViewport::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // The scale depends on the widget size, so a resize needs a refit.
    fit();
}

void CanvasViewport::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // Refitting on show covers a size settled before the first resize event.
    fit();
}

void CanvasViewport::fit()
{
    // KeepAspectRatio scales by the tighter side: a 300×400 scene in a 600×600 widget is scaled by
    // 1.5, leaving 75 px bands left and right.
    fitInView(sceneRect(), Qt::KeepAspectRatio);
}

} // namespace velloria
