#pragma once

#include <QString>

class QWidget;

namespace velloria {

class AlertPresenter;

// The "Input" alert with which the prompt and wish screens refuse a text: the refusal's message
// and one "OK" button. The AI screens' other alerts with only that button go through here too.
class InputAlert {
public:
    static void present(AlertPresenter &alerts, QWidget *over, const QString &message);
    static void presentOk(AlertPresenter &alerts, QWidget *over, const QString &title,
                          const QString &message);
    // Puts text on the clipboard and says so.
    static void copy(AlertPresenter &alerts, QWidget *over, const QString &text);
};

} // namespace velloria
