/*
 * Runs the invitation screen. The person types a description or takes a random ready-made one, and
 * Generate then checks the connection and the wording rules. If both pass, the trimmed description
 * goes to the generator with the generation address from the remote settings. A progress overlay
 * covers the screen until the outcome arrives. Success clears the text, asks for a review and
 * pushes the result screen with the stored file, and every failure ends in an alert or the setup
 * notice. The remote settings are fetched the first time the screen appears.
 */
#include "ai_invitation_vc.h"

#include "ai/invitation_prompt.h"
#include "ai/remote_config_manager.h"
#include "ai/screens/input_alert.h"
#include "ai/screens/save_vc.h"
#include "platform/net/reachability.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/progress_overlay.h"
#include "platform/screens/storyboard.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/store_review.h"
#include "platform/system/analytics.h"
#include "ui/rounded_corner_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace velloria {

namespace {

// Fixed pixel heights of the description box and the Generate button.
constexpr int TextViewHeight = 200;
constexpr int GenerateBtnHeight = 52;

} // namespace

// Built on the first call and kept; suggestMeBtnPressed picks one of these at random.
const QStringList &AiInvitationVC::prompts()
{
    static const QStringList list{
        QStringLiteral(
            "Design a vibrant and cheerful birthday invitation card. Include playful elements "
            "like balloons, confetti, and a festive cake. Use a colorful and lively theme "
            "suitable for kids or adults, depending on user preference. Add space for event "
            "details such as date, time, location, and RSVP information. Ensure the design "
            "feels celebratory, warm, and inviting."),
        QStringLiteral(
            "Create an elegant and festive New Year invitation card. Incorporate elements like "
            "sparkling fireworks, golden and silver accents, and a celebratory theme. Use a "
            "modern and sophisticated design with space to include event details such as date, "
            "time, venue, and RSVP information. Ensure the overall style reflects joy, hope, and "
            "the excitement of ringing in the New Year."),
        QStringLiteral(
            "Design a cozy and enchanting winter-themed invitation card. Incorporate elements "
            "like snowflakes, pine trees, warm lights, and a soft color palette of whites, "
            "blues, and silvers. Include space for event details such as date, time, location, "
            "and RSVP information. The overall design should evoke the magic and warmth of "
            "winter, perfect for holiday parties, winter weddings, or seasonal gatherings."),
        QStringLiteral(
            "Design an elegant and romantic wedding invitation card. Incorporate timeless "
            "elements like floral patterns, soft pastel colors, and intricate detailing. Use "
            "luxurious accents such as gold, silver, or rose gold for a sophisticated touch. "
            "Include space for key details: the names of the couple, date, time, venue, and "
            "RSVP instructions. The design should convey love, commitment, and the beauty of the "
            "special day."),
        QStringLiteral(
            "Create a sweet and cheerful baby shower invitation card. Include playful elements "
            "like baby bottles, rattles, balloons, or clouds. Use a soft and welcoming color "
            "palette, such as pastel pinks, blues, yellows, or greens, depending on the "
            "baby\u2019s gender or a neutral theme. Leave space for event details: date, time, "
            "location, and RSVP information. The design should feel warm, joyful, and "
            "celebratory, reflecting the excitement of welcoming a new baby."),
    };
    return list;
}

// Members are initialised in the header's order, and this list relies on it: m_generator reads
// m_services, the placeholder sits in m_textView's viewport, and the clear button is a child of
// m_textView.
AiInvitationVC::AiInvitationVC(GeneratorServices services, QWidget *parent)
    : Screen(parent),
      m_services(std::move(services)),
      m_generator(m_services.http, m_services.invitationStore()),
      m_setupNotice(m_services.alerts),
      m_textView(new QPlainTextEdit(this)),
      m_placeHolderLbl(new QLabel(m_textView->viewport())),
      m_removePromptBtn(new QPushButton(m_textView)),
      m_suggestMeBtn(new QPushButton(tr("Suggest me"), this)),
      m_generateBtn(new RoundedCornerButton(tr("Generate"), this))
{
    buildLayout();
    connect(m_removePromptBtn, &QPushButton::clicked, this,
            &AiInvitationVC::removePromptBtnPressed);
    connect(m_suggestMeBtn, &QPushButton::clicked, this, &AiInvitationVC::suggestMeBtnPressed);
    connect(m_generateBtn, &QPushButton::clicked, this, &AiInvitationVC::generateBtnPressed);
    // Connected after buildLayout, so the starting state comes from buildLayout's own hide rather
    // than from a text change.
    connect(m_textView, &QPlainTextEdit::textChanged, this, &AiInvitationVC::textViewDidChange);
}

AiInvitationVC::~AiInvitationVC() = default;

void AiInvitationVC::buildLayout()
{
    setBackgroundRole(QPalette::Base);
    auto *title = new QLabel(tr("Create an invitation"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *caption = new QLabel(
        tr("Describe the card you have in mind, and a picture is made for it."), this);
    caption->setWordWrap(true);

    m_textView->setFixedHeight(TextViewHeight);
    m_textView->setAccessibleName(tr("Describe the invitation"));
    // Tab moves focus on instead of typing a tab into the description.
    m_textView->setTabChangesFocus(true);
    // Room on the right for the clear button.
    m_textView->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { padding-right: 26px; border: 1px solid #d1d1d6; border-radius: 10px;"
        " font-size: 16px; }"));
    m_placeHolderLbl->setText(
        tr("A garden party invitation with roses, lanterns and a soft evening sky…"));
    m_placeHolderLbl->setWordWrap(true);
    QFont placeholderFont = m_placeHolderLbl->font();
    placeholderFont.setPixelSize(16);
    m_placeHolderLbl->setFont(placeholderFont);
    // Clicks pass through the placeholder to the text view beneath it.
    m_placeHolderLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A colour of its own in a style sheet: the text view's sheet would otherwise paint it black.
    m_placeHolderLbl->setStyleSheet(QStringLiteral("QLabel { color: #8e8e93; }"));
    // The text view is filtered for the Return key, and its viewport for resizes that move the
    // placeholder and the clear button.
    m_textView->installEventFilter(this);
    m_textView->viewport()->installEventFilter(this);

    m_removePromptBtn->setText(QStringLiteral("\u2715"));
    m_removePromptBtn->setToolTip(tr("Clear the description"));
    m_removePromptBtn->setFlat(true);
    m_removePromptBtn->setFixedSize(24, 24);
    m_removePromptBtn->setCursor(Qt::PointingHandCursor);
    // Hidden until the box holds text that is not blank.
    m_removePromptBtn->hide();

    m_suggestMeBtn->setCursor(Qt::PointingHandCursor);
    m_suggestMeBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #e8f5ee; color: #237a52; border: none; border-radius: 14px;"
        " padding: 6px 14px; font-weight: bold; }"
        "QPushButton:pressed { background: #cfeadb; }"));
    m_generateBtn->setFixedHeight(GenerateBtnHeight);
    m_generateBtn->setCursor(Qt::PointingHandCursor);

    auto *suggestions = new QHBoxLayout;
    suggestions->addWidget(m_suggestMeBtn);
    suggestions->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 24, 20, 24);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(caption);
    layout->addWidget(m_textView);
    layout->addLayout(suggestions);
    layout->addStretch(1);
    layout->addWidget(m_generateBtn);
}

void AiInvitationVC::viewDidLoad()
{
    navigationItem()->setTitle(tr("Create"));
    // The corner radius and the button's colours are applied here.
    m_generateBtn->setCornerRadius(12);
    m_generateBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2e9e6b; color: white; border: none; font-size: 17px;"
        " font-weight: bold; }"
        "QPushButton:pressed { background: #237a52; }"));
}

void AiInvitationVC::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // The settings are fetched once for this screen, as it first comes on screen: a tab's root
    // is made with the tab bar, and the app leaves network work until its first frame is up.
    if (!std::exchange(m_hasAppeared, true))
        m_services.remoteConfig.fetchRemoteConfig();
}

bool AiInvitationVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView->viewport() && event->type() == QEvent::Resize) {
        const QSize size = m_textView->viewport()->size();
        const int margin = int(m_textView->document()->documentMargin());
        // The placeholder sits at the document margin and is sized by heightForWidth so its
        // wrapped lines fit. With a 300-pixel viewport and a margin of 4 it lands at x 5, y 4 with
        // width 292.
        m_placeHolderLbl->setGeometry(margin + 1, margin, size.width() - 2 * margin,
                                      m_placeHolderLbl->heightForWidth(size.width() - 2 * margin));
        // The button is a child of the text view, so it is pinned 4 pixels in from the text view's
        // top-right corner.
        m_removePromptBtn->move(m_textView->width() - m_removePromptBtn->width() - 4, 4);
    }
    // Return ends the editing ("Done") and is not typed; a pasted line break stays.
    if (watched == m_textView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The keypad's Enter is treated the same as Return.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_textView->clearFocus();
            return true;
        }
    }
    // Every other event goes on to the base filter.
    return Screen::eventFilter(watched, event);
}

void AiInvitationVC::textViewDidChange()
{
    const QString text = m_textView->toPlainText();
    // The placeholder needs a fully empty box, while the clear button needs text that is not
    // blank, so a box of only spaces shows neither.
    m_placeHolderLbl->setVisible(text.isEmpty());
    m_removePromptBtn->setVisible(!InvitationPrompt::trimmed(text).isEmpty());
}

void AiInvitationVC::removePromptBtnPressed()
{
    clearText();
}

void AiInvitationVC::clearText()
{
    // clear() also emits textChanged; the show and hide below set the same state textViewDidChange
    // would reach.
    m_textView->clear();
    m_placeHolderLbl->show();
    m_removePromptBtn->hide();
}

void AiInvitationVC::suggestMeBtnPressed()
{
    const QStringList &list = prompts();
    // bounded(n) gives 0 to n-1, and the list is never empty, so at() stays in range.
    m_textView->setPlainText(list.at(QRandomGenerator::global()->bounded(int(list.size()))));
    m_placeHolderLbl->hide();
    m_removePromptBtn->show();
}

void AiInvitationVC::alert(const QString &title, const QString &message)
{
    InputAlert::presentOk(m_services.alerts, this, title, message);
}

void AiInvitationVC::generateBtnPressed()
{
    // The offline check comes before any analytics event is logged.
    if (!m_services.reachability.isOnline())
        return alert(tr("No Internet"), tr("Please check your internet connection."));
    // This event is logged for every press while online. Generate_Btn below is logged only for a
    // non-empty prompt, blocked ones included.
    m_services.analytics.logEvent(QStringLiteral("Generate_Ai_Invitation"));
    // The trimmed text is both checked and sent; check trims it again, which changes nothing.
    const QString prompt = InvitationPrompt::trimmed(m_textView->toPlainText());
    const InvitationPrompt::Problem problem = InvitationPrompt::check(prompt);
    if (problem == InvitationPrompt::Problem::Empty)
        return alert(tr("Prompt"), InvitationPrompt::message(problem));
    m_services.analytics.logEvent(QStringLiteral("Generate_Btn"));
    if (problem == InvitationPrompt::Problem::Blocked)
        return alert(tr("Inappropriate prompt"), InvitationPrompt::message(problem));
    sendGenerationRequest(prompt);
}

void AiInvitationVC::sendGenerationRequest(const QString &prompt)
{
    ProgressOverlay::show(this);
    // The prompt is captured by copy, so later edits in the box do not change what the result
    // screen gets.
    m_generator.generate(m_services.remoteConfig.aiInvitationApi(), prompt, this,
                         [this, prompt](const InvitationGenerator::Outcome &outcome) {
                             generated(prompt, outcome);
                         });
}

void AiInvitationVC::generated(const QString &prompt, const InvitationGenerator::Outcome &outcome)
{
    // The overlay is hidden first, whatever the outcome.
    ProgressOverlay::hide(this);
    outcome.log();
    using Failure = InvitationGenerator::Failure;
    switch (outcome.failure) {
    case Failure::None: return showResult(prompt, outcome.path);
    // A missing generation address shows the setup notice instead of an alert, through
    // presentOnce.
    case Failure::NoAddress: return m_setupNotice.presentOnce(this);
    case Failure::NoPicture: return alert(tr("Something went wrong"), tr("Please try again."));
    case Failure::InvalidUrl:
    case Failure::Transport:
    case Failure::NotJson:
    case Failure::NotAnObject:
    case Failure::Download:
    // These six failures share one message with an empty title.
    case Failure::Saving: return alert(QString(), InvitationGenerator::couldNotMakeMessage());
    }
}

void AiInvitationVC::showResult(const QString &prompt, const QString &path)
{
    clearText();
    // The review is requested before navigation is checked, so it happens even when no result
    // screen can be shown.
    m_services.storeReview.requestReview(this);
    NavigationController *navigation = navigationController();
    // Without navigation or a storyboard the picture stays stored but nothing is shown.
    if (!navigation || !storyboard())
        return;
    Screen *screen = storyboard()->instantiate(QStringLiteral("SaveVC"));
    auto *save = qobject_cast<SaveVC *>(screen);
    if (!save) {
        // An instance of the wrong type is deleted here because it is never pushed.
        delete screen;
        return;
    }
    save->setIsVideo(false);
    save->setPrompt(prompt);
    // The stored path is handed over as a local file URL.
    save->setUrl(QUrl::fromLocalFile(path));
    navigation->push(save, true);
}

} // namespace velloria
