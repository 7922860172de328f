#pragma once

#include <QWidget>

namespace velloria {

// The application's only top-level window: a phone-proportioned frame titled "Velloria" that
// shows one root widget filling it.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);

    void setRootWidget(QWidget *root);
    QWidget *rootWidget() const { return m_root; }
    void makeKeyAndVisible();

private:
    QWidget *m_root = nullptr;
};

} // namespace velloria
