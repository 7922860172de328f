#include "switch_button.h"

#include "platform/screens/focus_ring.h"

#include <QPainter>

namespace velloria {

namespace {
const QColor OnColor = QColor::fromRgbF(0.0f, 0.7385f, 0.4264f, 1.0f);
const QColor OffColor(0xe3, 0xe3, 0xe8);
} // namespace

SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Space flips it from the keyboard; a click does not focus it, so its ring answers keys only.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::markPaintsOwnRing(this);
}

QSize SwitchButton::sizeHint() const
{
    return QSize(51, 31);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A disabled switch keeps its position but fades, so its state stays readable.
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setBrush(isChecked() ? OnColor : OffColor);
    painter.drawRoundedRect(track, radius, radius);

    const qreal inset = 2;
    const qreal knob = track.height() - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
    if (hasFocus()) {
        painter.setOpacity(1.0);
        FocusRing::paint(painter, QRectF(rect()), radius + 0.5);
    }
}

} // namespace velloria
