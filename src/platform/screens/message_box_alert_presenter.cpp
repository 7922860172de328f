#include "message_box_alert_presenter.h"

#include "platform/screens/screen.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>

namespace velloria {

namespace {
QMessageBox::ButtonRole roleFor(AlertAction::Style style)
{
    switch (style) {
    case AlertAction::Style::Cancel:
        return QMessageBox::RejectRole;
    case AlertAction::Style::Destructive:
        return QMessageBox::DestructiveRole;
    case AlertAction::Style::Default:
        break;
    }
    return QMessageBox::AcceptRole;
}
} // namespace

void MessageBoxAlertPresenter::present(QWidget *over, const Alert &alert)
{
    auto *box = new QMessageBox(over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    box->setPalette(Screen::lightPalette());
    box->setWindowTitle(alert.title);
    // Titles and messages are shown as typed, never read as markup.
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<b>") + alert.title.toHtmlEscaped() + QStringLiteral("</b>"));
    if (!alert.message.isEmpty())
        box->setInformativeText(Qt::convertFromPlainText(alert.message, Qt::WhiteSpaceNormal));

    QObject *guard = over ? static_cast<QObject *>(over) : QCoreApplication::instance();
    // Enter answers with the first plain action, Escape with the cancelling one (Qt's own guess
    // for Escape covers a single button).
    QPushButton *enter = nullptr;
    QPushButton *escape = nullptr;
    for (const AlertAction &action : alert.actions) {
        QPushButton *button = box->addButton(action.title, roleFor(action.style));
        if (!enter && action.style == AlertAction::Style::Default)
            enter = button;
        if (!escape && action.style == AlertAction::Style::Cancel)
            escape = button;
        if (!action.handler)
            continue;
        // The box closes itself on the click; the handler waits for a later turn.
        QObject::connect(button, &QPushButton::clicked, guard,
                         [guard, handler = action.handler] {
                             QMetaObject::invokeMethod(guard, handler, Qt::QueuedConnection);
                         });
    }
    if (enter)
        box->setDefaultButton(enter);
    if (escape)
        box->setEscapeButton(escape);
    box->open();
}

} // namespace velloria
