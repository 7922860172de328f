#pragma once

#include "ai/screens/ai_setup_notice.h"
#include "ai/screens/response_services.h"
#include "ai/text_request.h"
#include "platform/screens/screen.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace velloria {

// The answer screen: sends its instruction as the text request and shows the whole answer, which
// can be asked for again, copied, shared or left. The later answer to arrive wins. A failure keeps
// what the text view shows and says so in a note under it; with no address for the text service
// it tells the person, once, where to set one.
class ResponseVC : public Screen {
    Q_OBJECT
public:
    static constexpr int ResponseCornerRadius = 8;
    static constexpr int ButtonCornerRadius = 25;

    explicit ResponseVC(ResponseServices services, QWidget *parent = nullptr);

    // Instantiates "ResponseVC" from the storyboard of `over` and presents it full screen with
    // the instruction; false when it cannot be made there.
    static bool presentOver(Screen *over, const QString &promptText);

    QString promptText() const { return m_promptText; }
    void setPromptText(const QString &text) { m_promptText = text; }

    void viewDidLoad() override;

    void regenerateBtnPressed();
    void copyTextbtnPressed();
    void shareBtnPressed();
    void backBtnPressed();

    QTextEdit *responseTV() const { return m_responseTV; }
    QPushButton *generateBtn() const { return m_generateBtn; }
    QPushButton *copybtn() const { return m_copybtn; }
    QPushButton *shareBtn() const { return m_shareBtn; }
    QToolButton *backBtn() const { return m_backBtn; }
    // The note that an answer could not be fetched; hidden until one could not.
    QLabel *failureLbl() const { return m_failureLbl; }
    int pendingRequests() const { return m_pending; }

private:
    void requestAnswer();
    void answered(const Result<QString> &answer);

    ResponseServices m_services;
    TextRequest m_request;
    AiSetupNotice m_notice;
    QString m_promptText;
    int m_pending = 0;

    QToolButton *m_backBtn;
    QLabel *m_headingLbl;
    QTextEdit *m_responseTV;
    QLabel *m_failureLbl;
    QPushButton *m_generateBtn;
    QPushButton *m_copybtn;
    QPushButton *m_shareBtn;
};

} // namespace velloria
