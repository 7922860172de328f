/*
 * The answer screen. The constructor builds the layout with the failure note hidden; viewDidLoad
 * styles the widgets and sends the first request, so m_promptText must be set before the screen
 * loads. Each requestAnswer reads the API address from RemoteConfigManager, shows the progress
 * overlay, counts the request in m_pending and sends it through TextRequest. answered uncounts it,
 * hides the overlay at zero and shows either the answer or the failure note. Copy and share work
 * on the trimmed answer, and a completed share is reported to the store review service.
 */
#include "response_vc.h"

#include "ai/ai_log.h"
#include "ai/remote_config_manager.h"
#include "ai/screens/assistant_style.h"
#include "ai/screens/input_alert.h"
#include "platform/screens/progress_overlay.h"
#include "platform/screens/storyboard.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/share_sheet.h"
#include "platform/services/store_review.h"
#include "platform/system/blank_trimming.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velloria {

namespace {

// With a corner radius of 25 the buttons are 50 high, so each end rounds into a full semicircle.
constexpr int ButtonHeight = 2 * ResponseVC::ButtonCornerRadius;

} // namespace

ResponseVC::ResponseVC(ResponseServices services, QWidget *parent)
    : Screen(parent),
      m_services(services),
      m_request(services.http),
      m_notice(services.alerts),
      m_backBtn(AssistantStyle::backButton(this)),
      m_headingLbl(new QLabel(tr("Your answer"), this)),
      m_responseTV(new QTextEdit(this)),
      m_failureLbl(new QLabel(tr("The answer could not be fetched. Try again."), this)),
      m_generateBtn(new QPushButton(tr("Regenerate"), this)),
      m_copybtn(new QPushButton(tr("Copy"), this)),
      m_shareBtn(new QPushButton(tr("Share"), this))
{
    AssistantStyle::fillBackground(this);

    m_headingLbl->setAlignment(Qt::AlignCenter);
    m_headingLbl->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    m_responseTV->setAcceptRichText(false);
    // The text view is announced to assistive tools under the heading's text.
    m_responseTV->setAccessibleName(m_headingLbl->text());
    m_responseTV->setFrameShape(QFrame::NoFrame);
    m_failureLbl->setWordWrap(true);
    m_failureLbl->setAlignment(Qt::AlignCenter);
    m_failureLbl->setStyleSheet(QStringLiteral(
        "QLabel { background: #fdecea; color: #b3261e; border-radius: 8px; padding: 8px;"
        " font-size: 13px; }"));
    m_failureLbl->hide();
    for (QPushButton *button : {m_generateBtn, m_copybtn, m_shareBtn}) {
        button->setFixedHeight(ButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
    }

    auto *header = new QHBoxLayout;
    header->addWidget(m_backBtn);
    header->addWidget(m_headingLbl, 1);
    // A space as wide as the back button balances the header, so the stretched heading is centred
    // across the screen rather than in the room after the button.
    header->addSpacing(m_backBtn->sizeHint().width());
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_copybtn, 1);
    buttons->addWidget(m_shareBtn, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 24);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_responseTV, 1);
    layout->addWidget(m_failureLbl);
    layout->addWidget(m_generateBtn);
    layout->addLayout(buttons);

    connect(m_backBtn, &QToolButton::clicked, this, &ResponseVC::backBtnPressed);
    connect(m_generateBtn, &QPushButton::clicked, this, &ResponseVC::regenerateBtnPressed);
    connect(m_copybtn, &QPushButton::clicked, this, &ResponseVC::copyTextbtnPressed);
    connect(m_shareBtn, &QPushButton::clicked, this, &ResponseVC::shareBtnPressed);
}

bool ResponseVC::presentOver(Screen *over, const QString &promptText)
{
    // Refuses when there is no screen or it already presents one, so a repeated Generate opens no
    // second answer screen.
    if (!over || over->presentedScreen())
        return false;
    const Storyboard *board = over->storyboard();
    Screen *screen = board ? board->instantiate(QStringLiteral("ResponseVC")) : nullptr;
    auto *response = qobject_cast<ResponseVC *>(screen);
    if (!response) {
        qCWarning(lcAi, "The answer screen cannot be opened from here.");
        // Whatever instantiate returned, when it is not a ResponseVC, is deleted here; deleting a
        // null pointer does nothing.
        delete screen;
        return false;
    }
    // Set before presenting, because viewDidLoad sends m_promptText as soon as the screen loads.
    response->setPromptText(promptText);
    over->present(response, PresentationStyle::FullScreen, true);
    return true;
}

void ResponseVC::viewDidLoad()
{
    m_responseTV->setStyleSheet(AssistantStyle::textArea("QTextEdit", ResponseCornerRadius));
    m_generateBtn->setStyleSheet(AssistantStyle::accentButton(ButtonCornerRadius));
    m_copybtn->setStyleSheet(AssistantStyle::outlineButton(ButtonCornerRadius));
    m_shareBtn->setStyleSheet(AssistantStyle::outlineButton(ButtonCornerRadius));
    requestAnswer();
}

void ResponseVC::requestAnswer()
{
    // A missing address and an empty one are both treated as none.
    const QString apiUrl = RemoteConfigManager::shared().apiUrl().value_or(QString());
    if (apiUrl.isEmpty()) {
        // Said from a later turn, once the screen is on its way in.
        QMetaObject::invokeMethod(
            this, [this] { m_notice.presentOnce(this); }, Qt::QueuedConnection);
        // This return leaves m_pending and the overlay untouched, so nothing waits for an answer.
        return;
    }
    m_failureLbl->hide();
    ProgressOverlay::show(this);
    // Counts requests in flight. Two quick Regenerate taps make it 2, and the overlay only goes
    // once both have answered.
    ++m_pending;
    m_request.send(apiUrl, m_promptText, this,
                   [this](Result<QString> answer) { answered(answer); });
}

void ResponseVC::answered(const Result<QString> &answer)
{
    // The overlay stays while another request still runs; whichever answer comes last is shown.
    if (--m_pending == 0)
        ProgressOverlay::hide(this);
    // A failure is logged and the note shown, while the text view keeps whatever answer it already
    // had.
    if (!answer) {
        qCWarning(lcAi).noquote() << answer.error().message;
        m_failureLbl->show();
        return;
    }
    qCInfo(lcAi).noquote() << QStringLiteral("Answer: ") + answer.value();
    m_failureLbl->hide();
    m_responseTV->setPlainText(answer.value());
    // A review is requested after each successful answer.
    m_services.storeReview.requestReview(this);
}

void ResponseVC::regenerateBtnPressed()
{
    requestAnswer();
}

void ResponseVC::copyTextbtnPressed()
{
    // Copy and share work on the trimmed text; an empty or blank-only view makes them return
    // silently.
    const QString text = BlankTrimming::trimmed(m_responseTV->toPlainText());
    if (text.isEmpty())
        return;
    InputAlert::copy(m_services.alerts, this, text);
}

void ResponseVC::shareBtnPressed()
{
    const QString text = BlankTrimming::trimmed(m_responseTV->toPlainText());
    if (text.isEmpty())
        return;
    StoreReview &review = m_services.storeReview;
    // The callback captures only the StoreReview reference, which the app keeps for its whole run.
    // It notes a success only when the share was completed.
    m_services.shareSheet.present(this, ShareItem::plainText(text), [&review](bool completed) {
        if (completed)
            review.noteSuccess();
    });
}

void ResponseVC::backBtnPressed()
{
    dismiss(true);
}

} // namespace velloria
