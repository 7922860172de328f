#pragma once

#include "platform/screens/screen.h"

#include <functional>

class QStackedWidget;

namespace velloria {

class TabBar;

// Screens side by side behind a bottom tab bar (each tab shows its screen's tab item); only the
// selected one is shown and hears appearance changes. A tab's screen may be built the first time
// it is selected or asked for, so that a window shows its first tab without building the others.
class TabBarController : public Screen {
    Q_OBJECT
public:
    // A tab whose screen `make` builds when it is first needed; the screen gets the tab's title
    // and icon as its tab item.
    struct Tab {
        QString title;
        QIcon icon;
        std::function<Screen *()> make;
    };

    explicit TabBarController(QWidget *parent = nullptr);

    // Takes ownership of the screens; the ones set before are deleted. Selects the first tab.
    void setScreens(const QList<Screen *> &screens);
    // Replaces the tabs as setScreens() does; only the first tab's screen is built now.
    void setTabs(const QList<Tab> &tabs);
    int count() const;
    QString tabTitle(int index) const;
    // The screen of tab `index`, built now if it was not yet; null outside the tabs.
    Screen *screenAt(int index);
    // Every tab's screen, building those not built yet.
    QList<Screen *> screens();
    // Only the screens built so far.
    QList<Screen *> builtScreens() const;

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    Screen *selectedScreen() const;

    bool isTabBarHidden() const;
    void setTabBarHidden(bool hidden);
    TabBar *tabBar() const { return m_tabBar; }

signals:
    void selectedIndexChanged(int index);

protected:
    QList<Screen *> visibleChildScreens() const override;

private:
    void updateItems();
    void replaceTabs(const QList<Tab> &tabs, const QList<Screen *> &keep);
    // Empties the stack, deleting every screen but those in `keep`.
    void clear(const QList<Screen *> &keep);
    void adopt(Screen *screen);

    QStackedWidget *m_stack;
    // One entry a tab, in order: the factory is dropped once the screen is built.
    QList<Tab> m_tabs;
    TabBar *m_tabBar;
    int m_selected = -1;
};

} // namespace velloria
