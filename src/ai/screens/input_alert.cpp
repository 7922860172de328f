#include "input_alert.h"

#include "ai/writing_instructions.h"
#include "platform/services/alert_presenter.h"

#include <QCoreApplication>

namespace velloria {

void InputAlert::present(AlertPresenter &alerts, QWidget *over, const QString &message)
{
    alerts.present(over, Alert{WritingInstructions::inputAlertTitle(), message,
                               {AlertAction{QCoreApplication::translate("InputAlert", "OK"),
                                            AlertAction::Style::Default, {}}}});
}

} // namespace velloria
