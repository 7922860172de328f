/*
 * Paints a push button clipped to a rounded rectangle of its bounds, with a focus ring while it
 * has focus. Both constructors make it reachable by Tab only and mark it as painting its own ring.
 */
#include "rounded_corner_button.h"

#include "platform/screens/focus_ring.h"

#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace velloria {

RoundedCornerButton::RoundedCornerButton(QWidget *parent) : QPushButton(parent)
{
    takeKeyboardFocus();
}

RoundedCornerButton::RoundedCornerButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    takeKeyboardFocus();
}

// Reached with Tab but not focused by a click, so the ring it paints only answers the keyboard.
void RoundedCornerButton::takeKeyboardFocus()
{
    setFocusPolicy(Qt::TabFocus);
    FocusRing::markPaintsOwnRing(this);
}

void RoundedCornerButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    // Schedules a repaint so the new radius shows.
    update();
}

void RoundedCornerButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // The clip applies to everything the style draws for the button, background and label alike.
    painter.setClipPath(shape);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
    if (hasFocus()) {
        // Clipping is lifted so the ring is not confined to the rounded shape.
        painter.setClipping(false);
        FocusRing::paint(painter, QRectF(rect()), m_cornerRadius);
    }
}

} // namespace velloria
