#pragma once

#include "platform/screens/navigation_item.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velloria {

class NavigationController;
class PresentationContainer;
class Storyboard;
class TabBarController;

// One screen of the app (a view controller): a widget in the light palette whose lifecycle hooks
// are called by the container showing it (navigation, tab bar, presentation, window), never by
// raw show events. It can present another screen modally or full screen, and dismiss it.
class Screen : public QWidget {
    Q_OBJECT
public:
    enum class PresentationStyle { Modal, FullScreen };

    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    // Hooks for subclasses. Containers call them through loadViewIfNeeded() and the appearance
    // transitions below; a container's own hook runs before its visible child's.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // Calls viewDidLoad() the first time only.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // A "will" hook on begin, the matching "did" hook on end; repeated calls in the same
    // direction are ignored, so a screen never hears it appears twice.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // True from the will-appear hook until the will-disappear hook.
    bool isOnScreen() const;

    NavigationItem *navigationItem() const { return m_navigationItem; }
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    // The storyboard this screen, or the screen it is embedded in, was instantiated from.
    const Storyboard *storyboard() const;

    // Takes ownership of `screen` and shows it over the whole window (FullScreen) or as a sheet
    // over a dimmed backdrop (Modal). A screen presents one screen at a time. Without animation
    // the hooks and `completion` run before present() returns.
    void present(Screen *screen, PresentationStyle style, bool animated,
                 std::function<void()> completion = {});
    // Dismisses the screen this one presents, else the presented screen this one belongs to;
    // with nothing to dismiss it does nothing. The dismissed screen is deleted afterwards.
    void dismiss(bool animated, std::function<void()> completion = {});
    Screen *presentedScreen() const { return m_presented; }
    Screen *presentingScreen() const;

    QString tabItemTitle() const { return m_tabTitle; }
    QIcon tabItemIcon() const { return m_tabIcon; }
    void setTabItem(const QString &title, const QIcon &icon = {});

    static QPalette lightPalette();

signals:
    void tabItemChanged();

protected:
    // The child screens that appear and disappear with this one (a container's visible child).
    virtual QList<Screen *> visibleChildScreens() const { return {}; }
    // Shows `to` in place of `from` (either may be null) at once, without animation: `change`
    // makes the swap, between the "will" and the "did" hooks both hear while this one is on
    // screen.
    void switchVisibleChild(Screen *from, Screen *to, const std::function<void()> &change);

private:
    friend class Storyboard;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    Screen *parentScreen() const;
    Screen *outermostScreen() const;
    Screen *presentedAncestor() const;
    static void dismissPresentation(Screen *presented, bool animated,
                                    std::function<void()> completion);

    bool m_loaded = false;
    bool m_hidesBottomBar = false;
    bool m_lastTransitionAnimated = false;
    Appearance m_appearance = Appearance::Disappeared;
    NavigationItem *m_navigationItem;
    const Storyboard *m_storyboard = nullptr;
    QString m_tabTitle;
    QIcon m_tabIcon;

    QPointer<Screen> m_presented;
    // Set on a presented screen: who presented it, the overlay it lives in, the screen it covers.
    QPointer<Screen> m_presenting;
    QPointer<PresentationContainer> m_container;
    QPointer<Screen> m_covered;
    bool m_dismissing = false;
};

} // namespace velloria
