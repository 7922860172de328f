/*
 * A tappable row of the export chooser: a rounded background holding a bold name, a description
 * and a selection icon. setSelectedLook() recolours all of them together and updates the
 * accessible selected state. A left click, or Enter, Return or Space, emits tapped(), and Up and
 * Down move the focus. arrange() lays the children out again on every resize and whenever the name
 * offset changes.
 */
#include "export_collection_view_cell.h"

#include "platform/screens/tappable_accessible.h"
#include "platform/screens/tinted_icon.h"
#include "platform/system/resources.h"
#include "ui/corner_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace velloria {

namespace {
constexpr int Inset = 16;
constexpr int IconSize = 24;
constexpr int Gap = 2;

QColor selectedBackground()
{
    return QColor::fromRgbF(0.0f, 0.7385f, 0.4264f, 1.0f);
}
} // namespace

ExportCollectionViewCell::ExportCollectionViewCell(QWidget *parent)
    : QWidget(parent),
      m_background(new CornerView(this)),
      m_nameLbl(new QLabel(m_background)),
      m_desc(new QLabel(m_background)),
      m_selectedIconImageView(new QLabel(m_background))
{
    setObjectName(ReuseIdentifier);
    m_background->setCornerRadius(10);
    m_background->setAutoFillBackground(true);
    QFont nameFont = m_nameLbl->font();
    nameFont.setPixelSize(17);
    nameFont.setBold(true);
    m_nameLbl->setFont(nameFont);
    QFont descFont = m_desc->font();
    descFont.setPixelSize(13);
    m_desc->setFont(descFont);
    m_selectedIconImageView->setFixedSize(IconSize, IconSize);
    setCursor(Qt::PointingHandCursor);
    // A Tab stop of the chooser; Enter or Space picks it as a click does.
    setFocusPolicy(Qt::TabFocus);
    // Applies the unselected colours and icon from the start, since the labels and icon are
    // otherwise unset.
    setSelectedLook(false);
}

void ExportCollectionViewCell::setNameTopConstraint(int offset)
{
    m_nameTopConstraint = offset;
    arrange();
}

void ExportCollectionViewCell::setSelectedLook(bool selected)
{
    m_selectedLook = selected;
    // Keeps the state that assistive tools report in step with the look.
    TappableAccessible::setSelected(this, selected);
    const QColor text = selected ? QColor(Qt::white) : QColor(Qt::black);
    QPalette palette = m_background->palette();
    palette.setColor(QPalette::Window, selected ? selectedBackground() : QColor(Qt::white));
    palette.setColor(QPalette::WindowText, text);
    m_background->setPalette(palette);
    for (QLabel *label : {m_nameLbl, m_desc}) {
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, text);
        label->setPalette(labelPalette);
    }
    const QString symbol = selected ? QStringLiteral("checkmark.circle.fill")
                                    : QStringLiteral("circle");
    // The icon is tinted with the text colour, so it stays readable on either background.
    const QIcon icon = tintedIcon(QIcon(Resources::imagePath(symbol)), text,
                                  QSize(IconSize, IconSize));
    m_selectedIconImageView->setPixmap(icon.pixmap(QSize(IconSize, IconSize)));
}

QColor ExportCollectionViewCell::backgroundColor() const
{
    return m_background->palette().color(QPalette::Window);
}

void ExportCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ExportCollectionViewCell::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Ctrl and Alt combinations are left to the base class and the window.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit tapped();
        return;
    }
    // The choices are a list: Up and Down step through them as Tab does.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Down moves the focus forward and Up moves it back.
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExportCollectionViewCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    // Every press is accepted, so it does not reach the widgets underneath.
    event->accept();
}

void ExportCollectionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A tap needs a left press on this cell and a release inside it; releasing after dragging out
    // cancels it.
    const bool tapped = m_leftPressed && rect().contains(event->position().toPoint());
    m_leftPressed = false;
    if (tapped)
        emit this->tapped();
}

void ExportCollectionViewCell::arrange()
{
    // A small gap between rows, as the list's spacing.
    m_background->setGeometry(rect().adjusted(0, Gap, 0, -Gap));
    const QRect inner = m_background->rect();
    // Leaves one Inset at the left, one between the text and the icon, and one at the right.
    // Example: a width of 360 gives 360 - 48 - 24 = 288.
    const int textWidth = inner.width() - 3 * Inset - IconSize;
    // rect().right() is width - 1, so the +1 puts the icon exactly Inset from the edge: at 360
    // wide it spans 320 to 343.
    m_selectedIconImageView->move(inner.right() - Inset - IconSize + 1,
                                  inner.center().y() - IconSize / 2);

    const int nameHeight = m_nameLbl->sizeHint().height();
    // The name is centred vertically and then moved by the offset, and the description hangs
    // directly below it.
    const int nameTop = inner.center().y() - nameHeight / 2 + m_nameTopConstraint;
    m_nameLbl->setGeometry(Inset, nameTop, textWidth, nameHeight);
    m_desc->setGeometry(Inset, nameTop + nameHeight, textWidth, m_desc->sizeHint().height());
    // An empty description is hidden and takes no space.
    m_desc->setVisible(!m_desc->text().isEmpty());
}

} // namespace velloria
