/*
 * Draws a settings row as an icon and a title on a white area that turns grey while pressed and
 * can be inset from the row's edges. A left click released inside the row emits tapped, and so
 * does Return, Enter or Space while the row has focus.
 */
#include "settings_table_view_cell.h"

#include "platform/screens/focus_ring.h"
#include "platform/system/resources.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace velloria {

namespace {
const QColor CellColor(Qt::white);
const QColor PressedColor(0xe5, 0xe5, 0xea);
} // namespace

SettingsTableViewCell::SettingsTableViewCell(QWidget *parent)
    : QWidget(parent),
      m_iconView(new QWidget(this)),
      m_titleLbl(new QLabel(this)),
      m_iconImageView(new QLabel(m_iconView))
{
    setObjectName(ReuseIdentifier);
    setCursor(Qt::PointingHandCursor);
    // A Tab stop that Enter or Space taps; a click leaves focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // The cell draws its own ring in paintEvent, around the inset area.
    FocusRing::markPaintsOwnRing(this);
    m_iconView->setFixedSize(IconSize, IconSize);
    m_iconImageView->setGeometry(0, 0, IconSize, IconSize);
    m_iconImageView->setAlignment(Qt::AlignCenter);

    QFont font = m_titleLbl->font();
    font.setPixelSize(17);
    m_titleLbl->setFont(font);
    // Plain text shows a title that contains markup characters literally.
    m_titleLbl->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(16);
    layout->addWidget(m_iconView, 0, Qt::AlignVCenter);
    layout->addWidget(m_titleLbl, 1, Qt::AlignVCenter);
}

void SettingsTableViewCell::setViewModal(const SettingCellModal &modal)
{
    m_viewModal = modal;
    m_titleLbl->setText(modal.title);
    const qreal scale = devicePixelRatioF();
    // The image is asked for at IconSize times the pixel ratio and tagged with that ratio. At
    // ratio 2 it has twice the pixels per side yet lays out at IconSize.
    QImage icon = Resources::image(modal.imageName, QSize(IconSize, IconSize) * scale);
    icon.setDevicePixelRatio(scale);
    // A missing image clears the old pixmap, so a cell given a new model does not keep the
    // previous icon.
    if (icon.isNull())
        m_iconImageView->clear();
    else
        m_iconImageView->setPixmap(QPixmap::fromImage(icon));
}

QRectF SettingsTableViewCell::maskRect() const
{
    const QRectF bounds(rect());
    if (!m_maskInsets)
        return bounds;
    // Insets shrink both sides: (16, 4) on a 375×44 row leaves 343×36 at (16, 4).
    return bounds.adjusted(m_maskInsets->x(), m_maskInsets->y(), -m_maskInsets->x(),
                           -m_maskInsets->y());
}

void SettingsTableViewCell::setMaskInsets(qreal horizontal, qreal vertical)
{
    m_maskInsets = QPointF(horizontal, vertical);
    update();
}

void SettingsTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(maskRect(), m_pressed ? PressedColor : CellColor);
    if (hasFocus())
        FocusRing::paint(painter, QRectF(maskRect()), 6);
}

void SettingsTableViewCell::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsTableViewCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only the pressed look changes here; the tap waits for the release.
    m_pressed = true;
    update();
}

void SettingsTableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a left press that started here is not a tap.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    // Dragging off the row before letting go cancels the tap, though the grey is cleared either
    // way.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

} // namespace velloria
