#pragma once

#include "platform/services/mail_composer.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velloria::test {

// Stands in for the person's mail program: answers whether mail can be sent as told (on a later
// turn, as the real one does) and records the messages it is handed, finishing each with the
// result it is told to give.
class RecordingMailComposer : public MailComposer {
public:
    struct Composed {
        MailMessage message;
        QPointer<QWidget> over;
    };

    void setCanSendMail(bool canSend) { m_canSend = canSend; }
    void setResult(MailComposeResult result) { m_result = result; }

    void checkCanSendMail(Availability answer) override
    {
        ++m_checks;
        QTimer::singleShot(0, [answer = std::move(answer), canSend = m_canSend] {
            answer(canSend);
        });
    }
    void compose(QWidget *over, const MailMessage &message, Completion completion = {}) override
    {
        m_composed.append({message, over});
        if (completion)
            completion(m_result);
    }

    int checks() const { return m_checks; }
    const QList<Composed> &composed() const { return m_composed; }

private:
    bool m_canSend = true;
    MailComposeResult m_result = MailComposeResult::HandedOver;
    int m_checks = 0;
    QList<Composed> m_composed;
};

} // namespace velloria::test
