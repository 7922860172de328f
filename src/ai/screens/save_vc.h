#pragma once

#include "ai/invitation_generator.h"
#include "ai/screens/generator_services.h"
#include "platform/screens/screen.h"

#include <QUrl>

#include <optional>

class QMediaPlayer;
class QPushButton;

namespace velloria {

class FittedImageView;
class VideoView;

// The result screen of the invitation generator: the picture (or a looping video) that was made,
// with Save (the share sheet), Add Text (the editor, with the picture as the card's background)
// and Regenerate (a new picture for the same description, which then takes its place).
class SaveVC : public Screen {
    Q_OBJECT
public:
    explicit SaveVC(GeneratorServices services, QWidget *parent = nullptr);
    ~SaveVC() override;

    // What the opener sets before pushing the screen.
    bool isVideo() const { return m_isVideo; }
    void setIsVideo(bool video) { m_isVideo = video; }
    const std::optional<QUrl> &url() const { return m_url; }
    void setUrl(const std::optional<QUrl> &url) { m_url = url; }
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt) { m_prompt = prompt; }

    // Outlets.
    VideoView *videoView() const { return m_videoView; }
    FittedImageView *imageView() const { return m_imageView; }
    QPushButton *saveBtn() const { return m_saveBtn; }
    QPushButton *addTextBtn() const { return m_addTextBtn; }
    QPushButton *regenerateBtn() const { return m_regenerateBtn; }
    // Made on load for a video; null otherwise.
    QMediaPlayer *player() const { return m_player; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void backBtnPressed();
    void saveBtnPressed();
    void addTextBtnPressed();
    void regenerateBtnPressed();
    void playerDidFinishPlaying();

private:
    void buildLayout();
    void playVideo(const QUrl &url);
    void showPicture();
    void regenerated(const InvitationGenerator::Outcome &outcome);
    void alert(const QString &title, const QString &message);

    GeneratorServices m_services;
    InvitationGenerator m_generator;
    bool m_isVideo = false;
    std::optional<QUrl> m_url;
    QString m_prompt;
    QMediaPlayer *m_player = nullptr;

    VideoView *m_videoView;
    FittedImageView *m_imageView;
    QPushButton *m_saveBtn;
    QPushButton *m_addTextBtn;
    QPushButton *m_regenerateBtn;
};

} // namespace velloria
