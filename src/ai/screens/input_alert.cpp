/*
 * Builds the AI screens' single-button alerts. present and copy both go through presentOk, which
 * hands the presenter an Alert whose only action is a translated "OK" with the Default style and
 * an empty third field.
 */
#include "input_alert.h"

#include "ai/writing_instructions.h"
#include "platform/services/alert_presenter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace velloria {

void InputAlert::present(AlertPresenter &alerts, QWidget *over, const QString &message)
{
    presentOk(alerts, over, WritingInstructions::inputAlertTitle(), message);
}

void InputAlert::presentOk(AlertPresenter &alerts, QWidget *over, const QString &title,
                           const QString &message)
{
    alerts.present(over, Alert{title, message,
                               {AlertAction{QCoreApplication::translate("InputAlert", "OK"),
                                            AlertAction::Style::Default, {}}}});
}

void InputAlert::copy(AlertPresenter &alerts, QWidget *over, const QString &text)
{
    // The clipboard is filled before the alert is shown, so the text is there however the alert is
    // closed.
    QGuiApplication::clipboard()->setText(text);
    presentOk(alerts, over, QCoreApplication::translate("InputAlert", "Copied!"),
              QCoreApplication::translate("InputAlert", "Message successfully copied."));
}

} // namespace velloria
