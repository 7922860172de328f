#pragma once

#include "platform/screens/screen.h"

#include <functional>

class QAbstractAnimation;
class QStackedWidget;

namespace velloria {

class NavigationBar;

// A stack of screens under a navigation bar. Push slides a screen in from the right, pop slides
// it out and deletes it. While a pushed screen that asks for it is on the stack (it or a screen
// above it on top), the tab bar is hidden.
// Lifecycle order: leaving will-disappear, arriving will-appear, then the two "did" hooks.
class NavigationController : public Screen {
    Q_OBJECT
public:
    static constexpr int SlideMs = 250;

    explicit NavigationController(Screen *root = nullptr, QWidget *parent = nullptr);

    // Takes ownership of `screen`.
    void push(Screen *screen, bool animated);
    // The root stays; returns whether a screen was popped.
    bool pop(bool animated);
    void popToRoot(bool animated);

    QList<Screen *> viewControllers() const;
    Screen *topScreen() const;

    bool isNavigationBarHidden() const;
    // The bar shows or hides at once; `animated` is accepted for the callers' sake.
    void setNavigationBarHidden(bool hidden, bool animated);
    NavigationBar *navigationBar() const { return m_bar; }

    void viewWillAppear(bool animated) override;

protected:
    QList<Screen *> visibleChildScreens() const override;

private:
    void transition(Screen *from, Screen *to, bool forward, bool animated,
                    QList<Screen *> removed);
    void finishTransition();
    void updateBar();
    void updateTabBar();

    NavigationBar *m_bar;
    QStackedWidget *m_stack;
    QAbstractAnimation *m_animation = nullptr;
    std::function<void()> m_finish;
};

} // namespace velloria
