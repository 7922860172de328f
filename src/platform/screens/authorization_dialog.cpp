/*
 * Asks the person, once, whether reminders are allowed, in a non-modal message box over the main
 * window. Two things must both have happened before the question appears: ask() has stored an
 * answer callback, and the window set through setWindow() has reported its first paint. Each of
 * the two calls showWhenReady(), which queues showQuestion() once both hold, so they may come in
 * either order. showQuestion() takes the stored callback, leaving none behind, and hands it to the
 * box, which reports true only for the Allow button.
 */
#include "authorization_dialog.h"

#include "platform/screens/first_paint_probe.h"

#include <QMessageBox>
#include <QPushButton>

namespace velloria {

AuthorizationDialog::AuthorizationDialog(QObject *parent) : QObject(parent) {}

void AuthorizationDialog::setWindow(QWidget *window)
{
    m_window = window;
    // A newly set window has not painted yet, so the question waits for its own first paint even
    // if an earlier window had painted.
    m_windowPainted = false;
    if (!m_window)
        return;
    // The paint callback may fire after this object is gone; the QPointer turns it into a no-op
    // then.
    QPointer<AuthorizationDialog> self(this);
    new FirstPaintWatcher(m_window, [self] {
        if (!self)
            return;
        self->m_windowPainted = true;
        self->showWhenReady();
    });
}

void AuthorizationDialog::ask(std::function<void(bool allowed)> answer)
{
    m_answer = std::move(answer);
    showWhenReady();
}

void AuthorizationDialog::showWhenReady()
{
    // One more turn of the event loop, so whatever else waited for the first frame runs first.
    if (m_answer && m_window && m_windowPainted)
        QMetaObject::invokeMethod(this, &AuthorizationDialog::showQuestion, Qt::QueuedConnection);
}

void AuthorizationDialog::showQuestion()
{
    // Both ask() and the paint callback can queue a call. The first call clears m_answer, so any
    // later queued call stops here.
    if (!m_answer || !m_window)
        return;
    auto *box = new QMessageBox(m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setObjectName(QStringLiteral("authorizationQuestion"));
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(tr("Reminders"));
    box->setText(question());
    box->setInformativeText(tr("Velloria can remind you on the day of each countdown."));
    QPushButton *allow = box->addButton(tr("Allow"), QMessageBox::AcceptRole);
    box->addButton(tr("Don't Allow"), QMessageBox::RejectRole);
    box->setDefaultButton(allow);

    // The callback is moved out, so a repeated ask() stores a fresh one instead of reusing this
    // one.
    std::function<void(bool)> answer = std::exchange(m_answer, {});
    connect(box, &QMessageBox::finished, this, [box, allow, answer] {
        // Closing the box any other way, such as Escape or Don't Allow, leaves clickedButton()
        // different from allow, so the answer is false.
        answer(box->clickedButton() == allow);
    });
    box->show();
}

} // namespace velloria
