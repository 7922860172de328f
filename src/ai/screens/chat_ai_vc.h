#pragma once

#include "ai/chat_bot_data_modal.h"
#include "ai/screens/ai_setup_notice.h"
#include "ai/screens/chat_services.h"
#include "ai/screens/copy_and_share_delegate.h"
#include "platform/screens/screen.h"

#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPropertyAnimation;

namespace velloria {

class ChatBubbleLayouts;
class ChatListModel;
class RecieverCell;
class SenderCell;

// The chat: the person's questions as white bubbles and the service's answers as green ones that
// fill in piece by piece as they stream in. Pushed with its first question set, which it sends at
// once; the message bar sends more. Every question has its own client and stream, so answers to
// questions asked in quick succession each fill their own bubble. Nothing is kept once the
// screen is gone.
class ChatAIVC : public Screen, public CopyAndShareDelegate {
    Q_OBJECT
    Q_PROPERTY(QString question READ question WRITE setQuestion)
public:
    static constexpr double Temperature = 0.5;
    static constexpr int ScrollFromRows = 3;
    static constexpr int ScrollDurationMs = 200;

    explicit ChatAIVC(ChatServices services, QWidget *parent = nullptr);
    ~ChatAIVC() override;

    // The first question, set by the screen that pushes this one.
    QString question() const { return m_question; }
    void setQuestion(const QString &question) { m_question = question; }
    const QList<ChatBotDataModal> &chatData() const;

    // Outlets.
    QListView *collectionView() const { return m_collectionView; }
    QFrame *promptView() const { return m_promptView; }
    QLineEdit *promptTV() const { return m_promptTV; }
    QLabel *sendButton() const { return m_sendButton; }
    ChatListModel *model() const { return m_model; }
    ChatBubbleLayouts *layouts() const { return m_layouts; }

    void viewDidLoad() override;

    // Actions.
    void sendButtonTap();
    void leftBarBtnPressed();
    void handleTap();
    void copyMessage(const QString &text) override;
    void shareMessage(const QString &text) override;

    // A piece of the answer to question `qID` arrived: `answer` is the whole answer so far. It
    // becomes the message of that question's answer row; from three rows on, the list follows
    // the answer down.
    void showAnswer(const QString &qID, const QString &answer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildLayout();
    void addQuestion(const QString &text);
    void send(const QString &question, const QString &qID);
    void startStream(const QString &question, const QString &qID, const QString &key);
    void showFailure(const QString &qID, const QString &description);
    void scrollToBottom();
    void promptWillBeginEditing();
    // Enter on the current bubble: copies an answer, or shares it.
    void answerKeyPressed(bool share);

    ChatServices m_services;
    AiSetupNotice m_setupNotice;
    QString m_question;
    ChatListModel *m_model;
    ChatBubbleLayouts *m_layouts;
    SenderCell *m_senderCell;
    RecieverCell *m_recieverCell;
    QListView *m_collectionView;
    QFrame *m_promptView;
    QLineEdit *m_promptTV;
    QLabel *m_sendButton;
    QPropertyAnimation *m_scroll;
    bool m_sendPressed = false;
};

} // namespace velloria
