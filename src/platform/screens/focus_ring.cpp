/*
 * Paints the shared focus ring and records, as a dynamic property on the widget, which widgets
 * draw it themselves. FocusFollower reads that property through paintsOwnRing.
 */
#include "focus_ring.h"

#include <QPainter>
#include <QPen>
#include <QVariant>
#include <QWidget>

namespace velloria {

namespace {
const char *const OwnRingProperty = "velloriaPaintsOwnFocusRing";
} // namespace

QColor FocusRing::color()
{
    return QColor(0x1a, 0x73, 0xe8);
}

void FocusRing::paint(QPainter &painter, const QRectF &bounds, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color(), Width));
    // The pen is centred on the path, so insetting by half the width keeps the whole 2.5-wide
    // stroke inside bounds.
    const qreal inset = Width / 2;
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void FocusRing::markPaintsOwnRing(QWidget *widget)
{
    widget->setProperty(OwnRingProperty, true);
}

bool FocusRing::paintsOwnRing(const QWidget *widget)
{
    return widget->property(OwnRingProperty).toBool();
}

} // namespace velloria
