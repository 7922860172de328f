#pragma once

#include "platform/services/mail_composer.h"
#include "platform/system/result.h"

#include <QObject>

namespace velloria {

// The mail composer of a freedesktop desktop: xdg-email opens the person's mail program with the
// message. Mail can be sent when xdg-email exists and the desktop names a handler for mailto:
// addresses (xdg-mime). Both tools are run with an argument list, never through a shell.
class XdgMailComposer : public QObject, public MailComposer {
    Q_OBJECT
public:
    // How long the desktop may take to name its mail handler, and how much it may say.
    static constexpr int QueryTimeoutMs = 5000;
    static constexpr qsizetype MaxQueryOutput = 4096;

    // `toolDirs`: the folders searched for the tools; empty means the PATH.
    explicit XdgMailComposer(QStringList toolDirs = {}, QObject *parent = nullptr);

    void checkCanSendMail(Availability answer) override;
    void compose(QWidget *over, const MailMessage &message, Completion completion = {}) override;

    // xdg-email's arguments for the message; an error for a recipient it would take for an
    // option or that is no mail address.
    static Result<QStringList> emailArguments(const MailMessage &message);

private:
    QString tool(const QString &name) const;

    QStringList m_toolDirs;
};

} // namespace velloria
