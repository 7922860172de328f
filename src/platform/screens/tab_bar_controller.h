#pragma once

#include "platform/screens/screen.h"

class QStackedWidget;

namespace velloria {

class TabBar;

// Screens side by side behind a bottom tab bar (each tab shows its screen's tab item); only the
// selected one is shown and hears appearance changes.
class TabBarController : public Screen {
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);

    // Takes ownership of the screens; the ones set before are deleted. Selects the first tab.
    void setScreens(const QList<Screen *> &screens);
    QList<Screen *> screens() const;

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

    QStackedWidget *m_stack;
    TabBar *m_tabBar;
    int m_selected = -1;
};

} // namespace velloria
