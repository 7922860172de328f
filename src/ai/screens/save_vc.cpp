/*
 * Shows a generated invitation at m_url, either as a looping video or as a still picture, with
 * Save, Add Text and Regenerate. viewDidLoad sets up the navigation bar, picks the visible view
 * from m_isVideo and starts playback or loads the picture, so the address and the video flag must
 * be set before it runs. Save hands the local file to the share sheet. Add Text pushes the
 * storyboard's editor with the encoded address. Regenerate asks InvitationGenerator with m_prompt,
 * and regenerated either swaps in the new picture or turns the failure into an alert.
 */
#include "save_vc.h"

#include "ai/ai_log.h"
#include "ai/remote_config_manager.h"
#include "ai/invitation_picture.h"
#include "ai/screens/input_alert.h"
#include "catalog/screens/template_editor.h"
#include "platform/screens/fitted_image_view.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/progress_overlay.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/video_view.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/share_sheet.h"
#include "platform/system/analytics.h"
#include "platform/system/resources.h"

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr int ButtonHeight = 48;

QPushButton *actionButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFixedHeight(ButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #f2f2f7; color: black; border: none; border-radius: 10px;"
        " font-size: 15px; font-weight: bold; }"
        "QPushButton:pressed { background: #d8d8de; }"));
    return button;
}

} // namespace

SaveVC::SaveVC(GeneratorServices services, QWidget *parent)
    : Screen(parent),
      m_services(std::move(services)),
      m_generator(m_services.http, m_services.invitationStore()),
      m_videoView(new VideoView(this)),
      m_imageView(new FittedImageView(this)),
      m_saveBtn(actionButton(tr("Save"), this)),
      m_addTextBtn(actionButton(tr("Add Text"), this)),
      m_regenerateBtn(actionButton(tr("Regenerate"), this))
{
    // Hides the bottom bar while this screen is pushed.
    setHidesBottomBarWhenPushed(true);
    buildLayout();
    connect(m_saveBtn, &QPushButton::clicked, this, &SaveVC::saveBtnPressed);
    connect(m_addTextBtn, &QPushButton::clicked, this, &SaveVC::addTextBtnPressed);
    connect(m_regenerateBtn, &QPushButton::clicked, this, &SaveVC::regenerateBtnPressed);
}

SaveVC::~SaveVC() = default;

void SaveVC::buildLayout()
{
    setBackgroundRole(QPalette::Base);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    for (QPushButton *button : {m_saveBtn, m_addTextBtn, m_regenerateBtn})
        buttons->addWidget(button, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 24);
    layout->setSpacing(16);
    // Both views get stretch 1. viewDidLoad hides one of them, so the visible one takes the whole
    // area above the buttons.
    layout->addWidget(m_videoView, 1);
    layout->addWidget(m_imageView, 1);
    layout->addLayout(buttons);
}

void SaveVC::viewDidLoad()
{
    navigationItem()->setTitle(tr("Your invitation"));
    const QIcon back(Resources::imagePath(QStringLiteral("arrow.backward")));
    navigationItem()->setLeftBarButton(
        BarButton{tr("Back"), back, QSize(28, 22), Qt::black, [this] { backBtnPressed(); }});

    m_videoView->setVisible(m_isVideo);
    m_imageView->setVisible(!m_isVideo);
    // With no address, the chosen view stays empty.
    if (!m_url)
        return;
    if (m_isVideo)
        playVideo(*m_url);
    else
        showPicture();
}

void SaveVC::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    // Also on the way back from the editor, which hides the bar.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void SaveVC::playVideo(const QUrl &url)
{
    // The player is parented to the screen and sends its frames into the video view's sink.
    m_player = new QMediaPlayer(this);
    m_player->setVideoSink(m_videoView->videoSink());
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // On EndOfMedia, playerDidFinishPlaying seeks to 0 and plays again, which loops
                // the video.
                if (status == QMediaPlayer::EndOfMedia)
                    playerDidFinishPlaying();
            });
    m_player->setSource(url);
    m_player->play();
}

void SaveVC::playerDidFinishPlaying()
{
    if (!m_player)
        return;
    m_player->setPosition(0);
    m_player->play();
}

void SaveVC::showPicture()
{
    // A missing or unreadable file leaves the picture area empty.
    QImage image;
    // Only a local file is read; any other address leaves the image null.
    if (m_url && m_url->isLocalFile()) {
        if (Result<QImage> picture = InvitationPicture::read(m_url->toLocalFile()))
            image = std::move(picture).value();
    }
    m_imageView->setImage(image);
}

void SaveVC::backBtnPressed()
{
    if (NavigationController *navigation = navigationController())
        navigation->pop(true);
}

void SaveVC::saveBtnPressed()
{
    m_services.analytics.logEvent(QStringLiteral("Save_Btn"));
    // The event is logged on every press, even when there is no local file to share.
    if (m_url && m_url->isLocalFile())
        m_services.shareSheet.present(this, ShareItem::file(m_url->toLocalFile()));
}

void SaveVC::addTextBtnPressed()
{
    const Storyboard *board = storyboard();
    Screen *screen = board ? board->instantiate(QStringLiteral("EditorVC")) : nullptr;
    auto *editor = dynamic_cast<TemplateEditor *>(screen);
    NavigationController *navigation = navigationController();
    // If either the editor or the navigation controller is missing, the instantiated screen is
    // deleted and nothing is pushed.
    if (!editor || !navigation) {
        qCWarning(lcAi) << "The editor cannot be opened from here.";
        delete screen;
        return;
    }
    // Percent-encoded, as an address is written: the blanks of the dated name would make the
    // text no valid address.
    editor->setThumbnailUrl(m_url ? std::optional(m_url->toString(QUrl::FullyEncoded))
                                  : std::nullopt);
    editor->setIsJsonTypeTemplate(false);
    editor->setIsFromBackgrounds(true);
    // viewWillAppear shows the navigation bar again when the editor is popped.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->push(screen, true);
}

void SaveVC::alert(const QString &title, const QString &message)
{
    InputAlert::presentOk(m_services.alerts, this, title, message);
}

void SaveVC::regenerateBtnPressed()
{
    // The overlay goes up before the address check, so both the early return and regenerated must
    // hide it.
    ProgressOverlay::show(this);
    const std::optional<QString> &api = m_services.remoteConfig.aiInvitationApi();
    if (!api) {
        ProgressOverlay::hide(this);
        return alert(tr("Please try again or reopen the app"), QString());
    }
    // The outcome callback runs regenerated, which hides the overlay before it handles success or
    // failure.
    m_generator.generate(api, m_prompt, this,
                         [this](const InvitationGenerator::Outcome &outcome) {
                             regenerated(outcome);
                         });
}

void SaveVC::regenerated(const InvitationGenerator::Outcome &outcome)
{
    ProgressOverlay::hide(this);
    outcome.log();
    using Failure = InvitationGenerator::Failure;
    // Each failure kind maps to one of three alerts. NoAddress repeats the missing-address title
    // used above, and the six transport, parsing and saving kinds share InvitationGenerator's
    // could-not-make message with an empty title.
    switch (outcome.failure) {
    case Failure::None:
        // Whichever picture arrives last is the one shown; the earlier files stay in the folder.
        m_url = QUrl::fromLocalFile(outcome.path);
        // showPicture reads the new file from m_url, so the address must be replaced first.
        showPicture();
        return;
    // This alert has an empty title, with the message carrying the request.
    case Failure::NoPicture: return alert(QString(), tr("Please try another image."));
    case Failure::NoAddress: return alert(tr("Please try again or reopen the app"), QString());
    case Failure::InvalidUrl:
    case Failure::Transport:
    case Failure::NotJson:
    case Failure::NotAnObject:
    case Failure::Download:
    case Failure::Saving: return alert(QString(), InvitationGenerator::couldNotMakeMessage());
    }
}

} // namespace velloria
