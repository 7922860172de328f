#pragma once

#include <QString>

class QWidget;

namespace velloria {

class AlertPresenter;

// The "Input" alert with which the prompt and wish screens refuse a text: the refusal's message
// and one "OK" button.
class InputAlert {
public:
    static void present(AlertPresenter &alerts, QWidget *over, const QString &message);
};

} // namespace velloria
