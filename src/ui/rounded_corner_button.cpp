#include "rounded_corner_button.h"

#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace velloria {

RoundedCornerButton::RoundedCornerButton(QWidget *parent) : QPushButton(parent) {}

RoundedCornerButton::RoundedCornerButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void RoundedCornerButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void RoundedCornerButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.setClipPath(shape);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace velloria
