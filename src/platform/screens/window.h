#pragma once

#include "platform/screens/screen.h"

#include <QPointer>
#include <QWidget>

namespace velloria {

class FocusFollower;

// The application's only top-level window: a phone-proportioned frame titled "Velloria" that
// shows one root widget filling it. A root screen hears it appears when the window is made
// visible; screens presented over it are overlay children of the window.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);

    // Takes ownership; the previous root is deleted.
    void setRootWidget(QWidget *root);
    QWidget *rootWidget() const { return m_root; }
    void setRootScreen(Screen *root);
    Screen *rootScreen() const { return m_rootScreen; }
    void makeKeyAndVisible();
    // Rings the widget that has keyboard focus.
    FocusFollower *focusFollower() const { return m_focusFollower; }

private:
    QPointer<QWidget> m_root;
    QPointer<Screen> m_rootScreen;
    FocusFollower *m_focusFollower;
};

} // namespace velloria
