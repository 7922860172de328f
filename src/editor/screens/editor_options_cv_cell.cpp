/*
 * Lays out an option entry as a centred icon above a centred name and loads the icon from the
 * resource named after the image, tinted, at a 28-point side. It emits tapped on a left-button
 * release inside the widget, or on Return, Enter or Space without Control or Alt. Its own painting
 * is only the focus ring, and only while it has focus.
 */
#include "editor_options_cv_cell.h"

#include "platform/screens/focus_ring.h"
#include "platform/screens/tinted_icon.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr int IconSide = 28;

} // namespace

EditorOptionsCVCell::EditorOptionsCVCell(QWidget *parent)
    : QWidget(parent), m_imageVieeOption(new QLabel(this)), m_optionNameLbl(new QLabel(this))
{
    m_imageVieeOption->setAlignment(Qt::AlignCenter);
    m_optionNameLbl->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(m_imageVieeOption, 1);
    layout->addWidget(m_optionNameLbl);
    setCursor(Qt::PointingHandCursor);
    // A Tab stop of its strip; a click does not focus it, so the ring answers the keyboard only.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::markPaintsOwnRing(this);
}

void EditorOptionsCVCell::fill(const QString &name, const QString &image, const QColor &labelColor,
                               const QColor &tint)
{
    m_optionNameLbl->setText(name);
    if (labelColor.isValid()) {
        QPalette palette = m_optionNameLbl->palette();
        palette.setColor(QPalette::WindowText, labelColor);
        m_optionNameLbl->setPalette(palette);
    }
    const QSize side(IconSide, IconSide);
    // The pixmap is asked for at the widget's device pixel ratio, so the 28-point icon is rendered
    // at that screen's pixel density.
    const QIcon icon = tintedIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(image)), tint, side);
    m_imageVieeOption->setPixmap(icon.pixmap(side, devicePixelRatioF()));
}

void EditorOptionsCVCell::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With Control or Alt held, the key falls through to QWidget's own handling instead of
        // tapping.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        emit tapped();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void EditorOptionsCVCell::paintEvent(QPaintEvent *)
{
    // The labels draw themselves; this item adds the ring and nothing else.
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusRing::paint(painter, QRectF(rect()), 8);
}

void EditorOptionsCVCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends outside the entry is a press that was dragged off and does not tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

} // namespace velloria
