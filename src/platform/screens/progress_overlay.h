#pragma once

class QWidget;

namespace velloria {

// A modal progress indicator over a widget: a dimmed backdrop that takes all input and a spinning
// arc. Both calls take effect on a later turn of the event loop and do nothing once the widget is
// gone; a widget has at most one overlay.
class ProgressOverlay {
public:
    static void show(QWidget *over);
    static void hide(QWidget *over);
    static bool isShown(const QWidget *over);
};

} // namespace velloria
