#pragma once

#include <QColor>

class QPainter;
class QRectF;
class QWidget;

namespace velloria {

// The keyboard focus ring: one colour and one stroke for every control, so a person moving with
// Tab always looks for the same mark. Controls that paint themselves (cells, swatches, painted
// buttons) draw it with paint() and say so with markPaintsOwnRing(); every other focused widget
// gets it from the window's FocusFollower.
class FocusRing {
public:
    static QColor color();
    static constexpr qreal Width = 2.5;
    // Strokes the ring just inside `bounds`, rounded by `radius`.
    static void paint(QPainter &painter, const QRectF &bounds, qreal radius);
    // The widget draws its own ring; the follower leaves it alone.
    static void markPaintsOwnRing(QWidget *widget);
    static bool paintsOwnRing(const QWidget *widget);
};

} // namespace velloria
