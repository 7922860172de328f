#include "tab_bar_controller.h"

#include "platform/screens/tab_bar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace velloria {

TabBarController::TabBarController(QWidget *parent)
    : Screen(parent), m_stack(new QStackedWidget(this)), m_tabBar(new TabBar(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_tabBar);
    connect(m_tabBar, &TabBar::tapped, this, &TabBarController::setSelectedIndex);
}

QList<Screen *> TabBarController::screens() const
{
    QList<Screen *> result;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto *screen = qobject_cast<Screen *>(m_stack->widget(i)))
            result.append(screen);
    }
    return result;
}

Screen *TabBarController::selectedScreen() const
{
    return qobject_cast<Screen *>(m_stack->widget(m_selected));
}

QList<Screen *> TabBarController::visibleChildScreens() const
{
    Screen *selected = selectedScreen();
    return selected ? QList<Screen *>{selected} : QList<Screen *>{};
}

void TabBarController::setScreens(const QList<Screen *> &screens)
{
    const bool live = isOnScreen();
    Screen *old = selectedScreen();
    if (live && old) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    while (m_stack->count() > 0) {
        QWidget *widget = m_stack->widget(0);
        m_stack->removeWidget(widget);
        if (!screens.contains(widget))
            widget->deleteLater();
    }
    for (Screen *screen : screens) {
        if (!screen)
            continue;
        m_stack->addWidget(screen);
        connect(screen, &Screen::tabItemChanged, this, &TabBarController::updateItems,
                Qt::UniqueConnection);
    }
    m_selected = m_stack->count() > 0 ? 0 : -1;
    m_stack->setCurrentIndex(m_selected);
    updateItems();
    m_tabBar->setSelectedIndex(m_selected);
    if (live && selectedScreen()) {
        selectedScreen()->beginAppearanceTransition(true, false);
        selectedScreen()->endAppearanceTransition();
    }
    emit selectedIndexChanged(m_selected);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_stack->count() || index == m_selected)
        return;
    switchVisibleChild(selectedScreen(), qobject_cast<Screen *>(m_stack->widget(index)),
                       [this, index] {
                           m_selected = index;
                           m_stack->setCurrentIndex(index);
                           m_tabBar->setSelectedIndex(index);
                       });
    emit selectedIndexChanged(index);
}

bool TabBarController::isTabBarHidden() const
{
    return m_tabBar->isHidden();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    m_tabBar->setHidden(hidden);
}

void TabBarController::updateItems()
{
    QList<TabBar::Item> items;
    for (const Screen *screen : screens())
        items.append({screen->tabItemTitle(), screen->tabItemIcon()});
    m_tabBar->setItems(items);
}

} // namespace velloria
