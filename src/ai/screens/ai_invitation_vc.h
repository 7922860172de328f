#pragma once

#include "ai/invitation_generator.h"
#include "ai/screens/ai_setup_notice.h"
#include "ai/screens/generator_services.h"
#include "platform/screens/screen.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velloria {

class RoundedCornerButton;

// The invitation generator: the person describes an invitation card (or takes one of five
// ready-made descriptions), and a generation service makes a picture of it, which is stored in
// the documents folder and shown on the result screen ("SaveVC").
class AiInvitationVC : public Screen {
    Q_OBJECT
public:
    static const QStringList &prompts();

    explicit AiInvitationVC(GeneratorServices services, QWidget *parent = nullptr);
    ~AiInvitationVC() override;

    // Outlets.
    QPlainTextEdit *textView() const { return m_textView; }
    QLabel *placeHolderLbl() const { return m_placeHolderLbl; }
    QPushButton *removePromptBtn() const { return m_removePromptBtn; }
    QPushButton *suggestMeBtn() const { return m_suggestMeBtn; }
    RoundedCornerButton *generateBtn() const { return m_generateBtn; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void generateBtnPressed();
    void suggestMeBtnPressed();
    void removePromptBtnPressed();
    void textViewDidChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void alert(const QString &title, const QString &message);
    void sendGenerationRequest(const QString &prompt);
    void generated(const QString &prompt, const InvitationGenerator::Outcome &outcome);
    void showResult(const QString &prompt, const QString &path);
    void clearText();

    GeneratorServices m_services;
    InvitationGenerator m_generator;
    AiSetupNotice m_setupNotice;

    QPlainTextEdit *m_textView;
    QLabel *m_placeHolderLbl;
    QPushButton *m_removePromptBtn;
    QPushButton *m_suggestMeBtn;
    RoundedCornerButton *m_generateBtn;
    bool m_hasAppeared = false;
};

} // namespace velloria
