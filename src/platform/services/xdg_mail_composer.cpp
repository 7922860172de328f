/*
 * Hands mail to the desktop's tools. `checkCanSendMail` runs xdg-mime once to ask which program
 * handles mailto: addresses. The query is watched by four handlers that share one callback, which
 * fires exactly once: when the query ends, when it cannot start, when it says too much, or when it
 * times out. `compose` checks every recipient with `isPlainAddress` through `emailArguments`, then
 * starts xdg-email detached and reports the outcome before returning.
 */
#include "xdg_mail_composer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace velloria {

namespace {

// One mailbox, without a display name: what a mailto: address holds and what xdg-email cannot
// mistake for one of its options.
bool isPlainAddress(const QString &address)
{
    // A leading '-' would make xdg-email read the address as one of its options.
    if (address.isEmpty() || address.startsWith(u'-'))
        return false;
    // A comma separates addresses, angle brackets mark a display name, and '?' or '&' would begin
    // extra mailto fields; any of them makes the text more than one plain mailbox.
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u',' || c == u'<'
            || c == u'>' || c == u'?' || c == u'&')
            return false;
    }
    const qsizetype at = address.lastIndexOf(u'@');
    // There must be text on both sides of the last '@': "a@b" gives at=1 and passes, while "a@"
    // gives at=1, which equals size-1 and fails.
    return at > 0 && at < address.size() - 1;
}

} // namespace

XdgMailComposer::XdgMailComposer(QStringList toolDirs, QObject *parent)
    : QObject(parent), m_toolDirs(std::move(toolDirs))
{
}

QString XdgMailComposer::tool(const QString &name) const
{
    return QStandardPaths::findExecutable(name, m_toolDirs);
}

Result<QStringList> XdgMailComposer::emailArguments(const MailMessage &message)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                          QStringLiteral("--body"), message.body};
    // The first bad recipient fails the whole message, so no partial list is ever handed on.
    for (const QString &recipient : message.recipients) {
        if (!isPlainAddress(recipient))
            return Error{tr("Not a mail address: %1").arg(recipient)};
        arguments.append(recipient);
    }
    return arguments;
}

void XdgMailComposer::checkCanSendMail(Availability answer)
{
    const QString mime = tool(QStringLiteral("xdg-mime"));
    if (tool(QStringLiteral("xdg-email")).isEmpty() || mime.isEmpty()) {
        // Even without the tools, the answer comes on a later turn of the event loop, as the
        // interface promises.
        QTimer::singleShot(0, this, [answer = std::move(answer)] { answer(false); });
        return;
    }

    // The answer is given once: when the query ends, fails to start, says too much or times out.
    auto *process = new QProcess(this);
    // Every handler holds the same callback. `std::exchange` empties it before calling, so any
    // later `finish` does nothing.
    auto reply = std::make_shared<Availability>(std::move(answer));
    auto output = std::make_shared<QByteArray>();
    auto finish = [process, reply](bool canSend) {
        if (*reply)
            std::exchange(*reply, Availability())(canSend);
        process->deleteLater();
    };
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, process, [process, output, finish] {
        // At most one byte past the limit is read. For example, with 4000 bytes held the next read
        // takes at most 97 bytes, so going over is noticed without keeping unbounded output.
        output->append(process->read(MaxQueryOutput + 1 - output->size()));
        if (output->size() > MaxQueryOutput) {
            process->kill();
            finish(false);
        }
    });
    connect(process, &QProcess::finished, process,
            [output, finish](int exitCode, QProcess::ExitStatus status) {
                // Only a clean exit that named some handler counts as mail being possible.
                finish(status == QProcess::NormalExit && exitCode == 0
                       && !output->trimmed().isEmpty());
            });
    connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError) {
        // An error that leaves the process running is left for `finished` or the timer to answer.
        if (process->state() == QProcess::NotRunning)
            finish(false);
    });
    // The timer is a child of the process, so it goes away with the process.
    QTimer::singleShot(QueryTimeoutMs, process, [process, finish] {
        process->kill();
        finish(false);
    });
    process->start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/mailto")});
}

void XdgMailComposer::compose(QWidget *over, const MailMessage &message, Completion completion)
{
    Q_UNUSED(over)
    const auto done = [&completion](MailComposeResult result) {
        if (completion)
            completion(result);
    };
    const Result<QStringList> arguments = emailArguments(message);
    if (!arguments) {
        qWarning("Error: %s", qUtf8Printable(arguments.error().message));
        done(MailComposeResult::Failed);
        return;
    }
    const QString email = tool(QStringLiteral("xdg-email"));
    // xdg-email is not waited for, so HandedOver means only that it started.
    if (email.isEmpty() || !QProcess::startDetached(email, *arguments)) {
        qWarning("Error: %s", qUtf8Printable(tr("Could not start xdg-email.")));
        done(MailComposeResult::Failed);
        return;
    }
    done(MailComposeResult::HandedOver);
}

} // namespace velloria
