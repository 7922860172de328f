#pragma once

#include "platform/services/alert_presenter.h"

#include <QPointer>
#include <QWidget>

namespace velloria::test {

// Records the alerts a screen shows instead of showing them; tap() answers one the way a person
// would: the alert goes away, then the handler runs on a later turn (drain or wait for it).
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Presented {
        Alert alert;
        QPointer<QWidget> over;
        bool overWidget = false; // shown over a widget, which may be gone by now
    };

    void present(QWidget *over, const Alert &alert) override;

    // The alerts still shown, oldest first.
    QList<Alert> alerts() const;
    const QList<Presented> &presented() const { return m_shown; }
    // The newest alert still shown; an empty alert when none is.
    Alert last() const;
    // Taps the button with that title on the newest alert that has one; false if none does.
    bool tap(const QString &actionTitle);

private:
    QList<Presented> m_shown;
};

} // namespace velloria::test
