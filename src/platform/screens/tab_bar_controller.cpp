/*
 * Keeps one stacked page per tab: a blank placeholder widget until the tab's screen is built, then
 * the screen itself, so a page that casts to Screen marks a built tab. m_tabs holds each tab's
 * title, icon and factory in stack order, and screenAt() runs a factory once and swaps its screen
 * in. Taps on the TabBar go to setSelectedIndex(). Whenever a tab item changes, updateItems()
 * rebuilds the bar's items from the built screens, or from m_tabs for placeholders.
 */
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

int TabBarController::count() const
{
    return m_stack->count();
}

QString TabBarController::tabTitle(int index) const
{
    // A built screen's own tab item title takes precedence over the title its tab was given.
    if (const auto *screen = qobject_cast<Screen *>(m_stack->widget(index)))
        return screen->tabItemTitle();
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].title : QString();
}

Screen *TabBarController::screenAt(int index)
{
    if (index < 0 || index >= m_stack->count())
        return nullptr;
    if (auto *screen = qobject_cast<Screen *>(m_stack->widget(index)))
        return screen;
    Tab &tab = m_tabs[index];
    // The factory is cleared before it runs, so it is called at most once; when it returns null
    // the placeholder stays and later calls return null too.
    Screen *screen = tab.make ? std::exchange(tab.make, nullptr)() : nullptr;
    if (!screen)
        return nullptr;
    screen->setTabItem(tab.title, tab.icon);
    // The placeholder gives way to the screen at the same place; the selected index stays.
    QWidget *placeholder = m_stack->widget(index);
    const bool current = m_stack->currentIndex() == index;
    // Inserting at the placeholder's index pushes the placeholder to index + 1 while it stays
    // current, hence the explicit setCurrentIndex() before it is removed.
    m_stack->insertWidget(index, screen);
    adopt(screen);
    if (current)
        m_stack->setCurrentIndex(index);
    m_stack->removeWidget(placeholder);
    delete placeholder;
    return screen;
}

QList<Screen *> TabBarController::screens()
{
    QList<Screen *> result;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (Screen *screen = screenAt(i))
            result.append(screen);
    }
    return result;
}

QList<Screen *> TabBarController::builtScreens() const
{
    QList<Screen *> result;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto *screen = qobject_cast<Screen *>(m_stack->widget(i)))
            result.append(screen);
    }
    return result;
}

void TabBarController::adopt(Screen *screen)
{
    // UniqueConnection stops a screen that is kept across setScreens() calls from being connected
    // twice.
    connect(screen, &Screen::tabItemChanged, this, &TabBarController::updateItems, Qt::UniqueConnection);
}

void TabBarController::clear(const QList<Screen *> &keep)
{
    while (m_stack->count() > 0) {
        QWidget *widget = m_stack->widget(0);
        m_stack->removeWidget(widget);
        // Kept screens are only taken out of the stack; setScreens() puts them back through their
        // factories.
        if (!keep.contains(widget))
            widget->deleteLater();
    }
    m_tabs.clear();
}

Screen *TabBarController::selectedScreen() const
{
    // An index of -1, or a placeholder page, casts to null, so no screen is selected then.
    return qobject_cast<Screen *>(m_stack->widget(m_selected));
}

QList<Screen *> TabBarController::visibleChildScreens() const
{
    Screen *selected = selectedScreen();
    return selected ? QList<Screen *>{selected} : QList<Screen *>{};
}

void TabBarController::setScreens(const QList<Screen *> &screens)
{
    QList<Tab> tabs;
    for (Screen *screen : screens) {
        // Each factory only hands back the given screen; null entries get no tab.
        if (screen)
            tabs.append({screen->tabItemTitle(), screen->tabItemIcon(), [screen] { return screen; }});
    }
    replaceTabs(tabs, screens);
    // Screens given whole are all built: a caller may reach any of them through the stack.
    for (int i = 0; i < count(); ++i)
        screenAt(i);
}

void TabBarController::setTabs(const QList<Tab> &tabs)
{
    replaceTabs(tabs, {});
}

void TabBarController::replaceTabs(const QList<Tab> &tabs, const QList<Screen *> &keep)
{
    // The old selected screen is told it disappears, and the new one that it appears, only while
    // this controller is on screen.
    const bool live = isOnScreen();
    Screen *old = selectedScreen();
    if (live && old) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    clear(keep);
    for (const Tab &tab : tabs) {
        m_tabs.append(tab);
        m_stack->addWidget(new QWidget);
    }
    screenAt(0);
    // An empty tab list leaves nothing selected: the stack gets current index -1 and the bar
    // checks no button.
    m_selected = m_stack->count() > 0 ? 0 : -1;
    m_stack->setCurrentIndex(m_selected);
    updateItems();
    m_tabBar->setSelectedIndex(m_selected);
    if (live && selectedScreen()) {
        selectedScreen()->beginAppearanceTransition(true, false);
        selectedScreen()->endAppearanceTransition();
    }
    // Emitted on every replacement, even when the index is 0 both before and after.
    emit selectedIndexChanged(m_selected);
}

void TabBarController::setSelectedIndex(int index)
{
    // Out-of-range indexes and the tab already selected are ignored, and no signal is emitted for
    // them.
    if (index < 0 || index >= m_stack->count() || index == m_selected)
        return;
    // screenAt() builds the target screen if needed; the lambda does the switch's bookkeeping: the
    // stored index, the visible stack page and the checked tab.
    switchVisibleChild(selectedScreen(), screenAt(index),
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
    for (int i = 0; i < m_stack->count(); ++i) {
        if (const auto *screen = qobject_cast<Screen *>(m_stack->widget(i)))
            items.append({screen->tabItemTitle(), screen->tabItemIcon()});
        else
            items.append({m_tabs[i].title, m_tabs[i].icon});
    }
    // setItems() rebuilds the buttons but keeps the checked index when it is still in range.
    m_tabBar->setItems(items);
}

} // namespace velloria
