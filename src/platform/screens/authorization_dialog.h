#pragma once

#include "platform/system/notification_center.h"

#include <QPointer>
#include <QWidget>

namespace velloria {

// Asks "Allow Velloria to remind you of your events?" in a non-modal dialog over the main window,
// once the window has painted, so the question never holds up start-up.
class AuthorizationDialog : public QObject, public AuthorizationPrompt {
    Q_OBJECT
public:
    explicit AuthorizationDialog(QObject *parent = nullptr);

    // The window the question stands over; it may be set after ask() has been called.
    void setWindow(QWidget *window);
    void ask(std::function<void(bool allowed)> answer) override;

    static QString question() { return tr("Allow Velloria to remind you of your events?"); }

private:
    void showWhenReady();
    void showQuestion();

    QPointer<QWidget> m_window;
    std::function<void(bool)> m_answer;
    bool m_windowPainted = false;
};

} // namespace velloria
