#pragma once

#include "platform/services/alert_presenter.h"

namespace velloria {

// Alerts as message boxes, modal to the window of the widget they are shown over but never
// blocking the caller (open(), not exec()). The box belongs to that widget and goes with it.
class MessageBoxAlertPresenter : public AlertPresenter {
public:
    void present(QWidget *over, const Alert &alert) override;
};

} // namespace velloria
