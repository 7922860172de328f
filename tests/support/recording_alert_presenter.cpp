/*
 * Keeps each presented alert in a list, newest last, so tests can answer one by button title.
 */
#include "recording_alert_presenter.h"

#include <QCoreApplication>

namespace velloria::test {

void RecordingAlertPresenter::present(QWidget *over, const Alert &alert)
{
    // The flag records whether a widget was given at all, so tap() can tell an alert shown over
    // nothing from one whose widget has since been destroyed.
    m_shown.append({alert, over, over != nullptr});
}

QList<Alert> RecordingAlertPresenter::alerts() const
{
    QList<Alert> result;
    for (const Presented &shown : m_shown)
        result.append(shown.alert);
    return result;
}

Alert RecordingAlertPresenter::last() const
{
    return m_shown.isEmpty() ? Alert{} : m_shown.last().alert;
}

bool RecordingAlertPresenter::tap(const QString &actionTitle)
{
    for (qsizetype i = m_shown.size() - 1; i >= 0; --i) {
        for (const AlertAction &action : m_shown.at(i).alert.actions) {
            if (action.title != actionTitle)
                continue;
            const Presented &shown = m_shown.at(i);
            QObject *guard = shown.overWidget ? static_cast<QObject *>(shown.over.data())
                                              : QCoreApplication::instance();
            // Copied before removeAt() destroys the action; if the widget is gone, the alert is
            // still removed and true returned, but the handler never runs.
            const auto handler = action.handler;
            m_shown.removeAt(i);
            if (handler && guard)
                QMetaObject::invokeMethod(guard, handler, Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

} // namespace velloria::test
