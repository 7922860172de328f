/*
 * A "rate this app" prompt. The timing rules come from the policy object, which is kept in the
 * user defaults. Each construction records one use at the clock's time. requestReview() shows the
 * prompt only when the policy allows it, while requestReviewExplicitly() always shows it.
 * showPrompt() records the prompt before the dialog opens, so dismissing it still counts.
 */
#include "dialog_store_review.h"

#include "platform/screens/screen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velloria {

DialogStoreReview::DialogStoreReview(UserDefaults &defaults, QString storeUrl, Clock clock)
    : m_policy(defaults),
      m_storeUrl(std::move(storeUrl)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    m_policy.noteUse(m_clock());
}

void DialogStoreReview::requestReview(QWidget *over)
{
    if (m_policy.mayPromptOnRequest(m_clock()))
        showPrompt(over);
}

void DialogStoreReview::requestReviewExplicitly(QWidget *over)
{
    showPrompt(over);
}

void DialogStoreReview::noteSuccess()
{
    m_policy.noteSuccess();
}

void DialogStoreReview::showPrompt(QWidget *over)
{
    // Recorded before the dialog appears, whatever the person then chooses.
    m_policy.recordPrompt(m_clock());

    auto *dialog = new QDialog(over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setPalette(Screen::lightPalette());
    dialog->setObjectName(QStringLiteral("storeReviewPrompt"));
    dialog->setWindowTitle(tr("Enjoying Velloria?"));

    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(tr("Enjoying Velloria?"), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *message = new QLabel(tr("Tap a star to rate it."), dialog);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);

    auto *stars = new QHBoxLayout;
    // All five stars act alike: the rating picked is not kept. Any star closes the dialog and
    // opens the store page.
    for (int rating = 1; rating <= 5; ++rating) {
        auto *star = new QPushButton(QStringLiteral("★"), dialog);
        star->setFlat(true);
        star->setStyleSheet(QStringLiteral(
            "QPushButton { color: #f5b301; font-size: 30px; border: none; padding: 2px 6px; }"));
        // %n is filled from rating, so translations can choose the singular or plural form.
        star->setToolTip(tr("%n star(s)", nullptr, rating));
        stars->addWidget(star);
        QObject::connect(star, &QPushButton::clicked, dialog, [dialog, url = m_storeUrl] {
            dialog->accept();
            // An empty store address just closes the dialog.
            if (!url.isEmpty())
                QDesktopServices::openUrl(QUrl(url));
        });
    }
    layout->addLayout(stars);

    auto *buttons = new QDialogButtonBox(dialog);
    // Not Now only closes the dialog; the prompt was already recorded above.
    buttons->addButton(tr("Not Now"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->open();
}

} // namespace velloria
