/*
 * Helpers that drive a CanvasViewport with left-button mouse events placed in scene coordinates.
 * Each point is mapped to viewport and global coordinates before the event is sent, and a click or
 * a stepped drag is built from these single events.
 */
#pragma once

#include "editor/screens/canvas_viewport.h"

#include <QApplication>
#include <QMouseEvent>

namespace velloria::test {

// Sends the left-button mouse event a person makes at a point of the canvas (scene coordinates)
// to the viewport showing it.
inline void sendCanvasMouse(CanvasViewport *view, QEvent::Type type, const QPointF &scenePoint)
{
    const QPointF local = view->mapFromScene(scenePoint);
    const QPointF global = view->viewport()->mapToGlobal(local);
    // A move carries no button of its own, and a release has the button already up, so only press
    // and move report it held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                     : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

inline void clickCanvas(CanvasViewport *view, const QPointF &scenePoint)
{
    sendCanvasMouse(view, QEvent::MouseButtonPress, scenePoint);
    sendCanvasMouse(view, QEvent::MouseButtonRelease, scenePoint);
}

inline void dragOnCanvas(CanvasViewport *view, const QPointF &from, const QPointF &to)
{
    sendCanvasMouse(view, QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 4; ++step)
        sendCanvasMouse(view, QEvent::MouseMove, from + (to - from) * step / 4.0);
    sendCanvasMouse(view, QEvent::MouseButtonRelease, to);
}

} // namespace velloria::test
