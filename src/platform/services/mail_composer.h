#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velloria {

// A message for the person's mail program to open, ready to send. The body is plain text: a
// mail program handed a message from outside takes no HTML.
struct MailMessage {
    QStringList recipients{};
    QString subject{};
    QString body{};
};

// How a composition ended: the mail program has the message, or could not be given it.
enum class MailComposeResult { HandedOver, Failed };

// Hands a message to the person's mail program, where they finish and send it.
class MailComposer {
public:
    using Availability = std::function<void(bool canSendMail)>;
    using Completion = std::function<void(MailComposeResult)>;

    virtual ~MailComposer() = default;
    // Whether a mail program is set up to take a message; answered on a later turn of the event
    // loop, since finding out may mean asking the desktop.
    virtual void checkCanSendMail(Availability answer) = 0;
    // The composer is finished as soon as the mail program has the message (or could not get it).
    virtual void compose(QWidget *over, const MailMessage &message, Completion completion = {}) = 0;
};

} // namespace velloria
