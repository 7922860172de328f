/*
 * Builds one checkable tool button per item in an exclusive group whose button ids are the item
 * indexes, so a click emits tapped() with the tab's index. Colours are reapplied by restyle() only
 * from setItems(), setSelectedIndex() and setTintColor(). A click checks its button, but the tint
 * follows only once the owner calls setSelectedIndex(). The bar watches its buttons' focus and
 * paints the keyboard focus ring itself, behind the transparent buttons.
 */
#include "tab_bar.h"

#include "platform/screens/focus_ring.h"
#include "platform/screens/tinted_icon.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace velloria {

namespace {
// Grey used for the icon and title of every unchecked tab.
const QColor UnselectedColor(0x8e, 0x8e, 0x93);
// Size of the button icons and of the tinted pixmaps made for them, so the two always agree.
constexpr QSize IconSize(26, 26);
} // namespace

TabBar::TabBar(QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    setFixedHeight(Height);
    setAutoFillBackground(true);
    QPalette barPalette = palette();
    barPalette.setColor(QPalette::Window, QColor(0xf9, 0xf9, 0xf9));
    setPalette(barPalette);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    // idClicked carries the id given in addButton(), which is the item's index.
    connect(m_group, &QButtonGroup::idClicked, this, &TabBar::tapped);
}

void TabBar::setItems(const QList<Item> &items)
{
    // The group's ids are indexes, so this is the selected index, or -1 when no button is checked;
    // it is reapplied to the new buttons below.
    const int selected = m_group->checkedId();
    // The list is emptied at once; each old button is hidden so it vanishes now, and the event
    // loop deletes it later.
    for (QToolButton *button : std::exchange(m_buttons, {})) {
        m_group->removeButton(button);
        button->hide();
        button->deleteLater();
    }
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // Reached with Tab, never focused by a click, so the ring only answers the keyboard.
        button->setFocusPolicy(Qt::TabFocus);
        FocusRing::markPaintsOwnRing(button);
        button->installEventFilter(this);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setIconSize(IconSize);
        button->setText(items.at(i).title);
        m_group->addButton(button, i);
        layout()->addWidget(button);
        m_buttons.append(button);
    }
    // Example: with the third tab selected and a new list of two items, nothing is checked until
    // setSelectedIndex() is called.
    if (selected >= 0 && selected < m_buttons.size())
        m_buttons.at(selected)->setChecked(true);
    restyle();
}

void TabBar::setSelectedIndex(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
    restyle();
}

void TabBar::setTintColor(const QColor &tint)
{
    m_tint = tint;
    restyle();
}

QToolButton *TabBar::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void TabBar::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *button = m_buttons.at(i);
        // setItems() fills m_items and m_buttons together, so index i names the same tab in both.
        const QColor color = button->isChecked() ? m_tint : UnselectedColor;
        button->setIcon(tintedIcon(m_items.at(i).icon, color, IconSize));
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                .arg(color.name()));
    }
}

bool TabBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || !m_buttons.contains(button))
        return QWidget::eventFilter(watched, event);
    // A focus change on one of the buttons repaints the bar, which draws or clears the ring around
    // that button.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0xc6, 0xc6, 0xc8));
    // One-pixel line across the top edge, between the bar and the content above it.
    painter.drawLine(0, 0, width(), 0);
    // The buttons are transparent: the ring drawn here shows around the focused one.
    for (const QToolButton *button : std::as_const(m_buttons)) {
        // The ring's rectangle is the button's geometry inset by 3 px at the sides and 1 px at the
        // top and bottom.
        if (button->hasFocus())
            FocusRing::paint(painter, QRectF(button->geometry()).adjusted(3, 1, -3, -1), 8);
    }
}

} // namespace velloria
