/*
 * Runs the chat screen: a question typed in the bar, or the one set before the screen loads, is
 * appended to ChatListModel as a question row plus an empty answer row. The service key is then
 * read, and a ChatCompletionClient streams the reply into that answer row piece by piece.
 * ChatBubbleLayouts measures the rows, and SenderCell and RecieverCell draw them. One eventFilter
 * routes the field's focus, Enter on the list, presses on the list and clicks on the send label.
 * Answers and failures find their row again by the question's id, so several streams can fill
 * their own bubbles at once.
 */
#include "chat_ai_vc.h"

#include "ai/ai_log.h"
#include "ai/ai_service_settings.h"
#include "ai/remote_config_manager.h"
#include "ai/screens/assistant_style.h"
#include "ai/screens/chat_bubble_layouts.h"
#include "ai/screens/chat_list_model.h"
#include "ai/screens/input_alert.h"
#include "ai/screens/reciever_cell.h"
#include "ai/screens/sender_cell.h"
#include "platform/remote/chat_completion_client.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/tappable_accessible.h"
#include "platform/screens/tinted_icon.h"
#include "platform/secrets/service_key_store.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/share_sheet.h"
#include "platform/system/blank_trimming.h"
#include "platform/system/resources.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr int SendButtonSide = 28;
constexpr int RowSpacing = 5;
// The bar keeps this far from the keyboard while the field is edited.
constexpr double PromptPadding = 20;

// The label's default font: the system's interface font at 17 points.
QFont labelFont(QFont font)
{
    font.setPixelSize(17);
    return font;
}

} // namespace

// Members are built in the header's declaration order, which this list follows: m_layouts needs
// m_model, the cells need m_layouts, and m_scroll animates the scroll bar of m_collectionView, so
// each must stay declared after what it uses.
ChatAIVC::ChatAIVC(ChatServices services, QWidget *parent)
    : Screen(parent),
      m_services(services),
      m_setupNotice(services.alerts),
      m_model(new ChatListModel(this)),
      m_layouts(new ChatBubbleLayouts(*m_model, labelFont(font()), this)),
      m_senderCell(new SenderCell(*m_layouts, this)),
      m_recieverCell(new RecieverCell(*m_layouts, this)),
      m_collectionView(new QListView(this)),
      m_promptView(new QFrame(this)),
      m_promptTV(new QLineEdit(m_promptView)),
      m_sendButton(new QLabel(m_promptView)),
      m_scroll(new QPropertyAnimation(m_collectionView->verticalScrollBar(), "value", this))
{
    setHidesBottomBarWhenPushed(true);
    buildLayout();
}

ChatAIVC::~ChatAIVC() = default;

const QList<ChatBotDataModal> &ChatAIVC::chatData() const
{
    return m_model->rows();
}

void ChatAIVC::buildLayout()
{
    AssistantStyle::fillBackground(this);

    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    // The model is set after m_layouts was built on it, so the layouts' own rowsInserted handler
    // is connected first and adds a row's entry before later handlers on that signal run.
    m_collectionView->setModel(m_model);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->setSelectionMode(QAbstractItemView::NoSelection);
    // Reached with Tab, not by a click (a click on a bubble's button must not pull the field's
    // focus away): Up and Down go through the bubbles, Enter copies the current answer and
    // Shift+Enter shares it, as its two buttons do.
    m_collectionView->setFocusPolicy(Qt::TabFocus);
    FocusRing::markPaintsOwnRing(m_collectionView);
    // Watched for Enter and Shift+Enter, which eventFilter handles.
    m_collectionView->installEventFilter(this);
    m_collectionView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the items out again when the list is resized, so the cells, sized from the
    // list's width, follow it.
    m_collectionView->setResizeMode(QListView::Adjust);
    m_collectionView->setSpacing(RowSpacing);
    m_collectionView->setUniformItemSizes(false);
    m_collectionView->viewport()->setAutoFillBackground(false);
    // A transparent list and viewport let the background filled by AssistantStyle show between the
    // bubbles.
    m_collectionView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A press on the viewport takes focus from the field (handleTap) and is then passed on to the
    // list.
    m_collectionView->viewport()->installEventFilter(this);
    // Each row is drawn by the cell of its kind, as the list dequeues "SenderCell" or
    // "RecieverCell".
    connect(m_model, &ChatListModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // Rows are only appended at the end, so first..last are the new rows; an answer
                // row gets the receiver cell, any other row the sender cell.
                for (int row = first; row <= last; ++row) {
                    const bool answer = m_model->rows()[row].isAnswer();
                    m_collectionView->setItemDelegateForRow(
                        row, answer ? static_cast<QAbstractItemDelegate *>(m_recieverCell)
                                    : m_senderCell);
                }
            });
    // A row whose height changed has the list place its rows at once, so the scroll that follows
    // the piece aims at the list's new foot.
    connect(m_layouts, &ChatBubbleLayouts::rowHeightChanged, m_collectionView,
            &QListView::doItemsLayout);
    // The receiver cell's copy and share buttons call back copyMessage and shareMessage on this
    // screen.
    m_recieverCell->setDelegate(this);

    m_scroll->setDuration(ScrollDurationMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);

    m_promptView->setObjectName(QStringLiteral("promptView"));
    m_promptTV->setFrame(false);
    m_promptTV->setObjectName(QStringLiteral("promptTV"));
    m_promptTV->setAccessibleName(tr("Message"));
    QFont fieldFont = m_promptTV->font();
    fieldFont.setPixelSize(16);
    m_promptTV->setFont(fieldFont);
    m_promptTV->installEventFilter(this);
    // A one-line field: Enter has no line to break, so it sends, as in any desktop chat.
    connect(m_promptTV, &QLineEdit::returnPressed, this, &ChatAIVC::sendButtonTap);

    const QSize side(SendButtonSide, SendButtonSide);
    const QIcon send(Resources::imagePath(QStringLiteral("paperplane.fill")));
    // The send icon is tinted in the answer bubbles' colour at 28 by 28.
    m_sendButton->setPixmap(tintedIcon(send, RecieverCell::bubbleColor(), side).pixmap(side));
    m_sendButton->setFixedSize(side);
    m_sendButton->setCursor(Qt::PointingHandCursor);
    m_sendButton->setAccessibleName(tr("Send"));
    // The accessible press action sends, just as a click does.
    TappableAccessible::makePressable(m_sendButton, QAccessible::Button, [this] { sendButtonTap(); });
    // The label has no clicked signal, so eventFilter turns a left press and release on it into a
    // send.
    m_sendButton->installEventFilter(this);

    auto *bar = new QHBoxLayout(m_promptView);
    bar->setContentsMargins(16, 6, 10, 6);
    bar->setSpacing(8);
    bar->addWidget(m_promptTV, 1);
    bar->addWidget(m_sendButton);
    m_promptView->setMinimumHeight(48);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 12);
    layout->setSpacing(8);
    layout->addWidget(m_collectionView, 1);
    layout->addWidget(m_promptView);
}

void ChatAIVC::viewDidLoad()
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    // The bar of this app is light, so the back arrow is drawn dark to be seen.
    navigationItem()->setLeftBarButton(
        BarButton{tr("Back"), QIcon(Resources::imagePath(QStringLiteral("arrow.backward"))),
                  QSize(26, 18), Qt::black, [this] { leftBarBtnPressed(); }});
    navigationItem()->setTitle(tr("Ai Chat"));

    m_promptView->setStyleSheet(
        QStringLiteral("#promptView { background: white; border-radius: 20px;"
                       " border: 1px solid %1; }")
            .arg(AssistantStyle::PromptBorder.name()));

    // The first question is sent from the event loop, after viewDidLoad and its caller have
    // returned; the pointer is null if the screen was deleted before then.
    const QPointer<ChatAIVC> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // Opened without a question, the screen only waits for one.
            if (!BlankTrimming::trimmed(self->m_question).isEmpty())
                self->addQuestion(self->m_question);
        },
        Qt::QueuedConnection);
}

void ChatAIVC::sendButtonTap()
{
    // Blanks around the text are dropped before sending, so a field of only blanks counts as empty
    // and asks for a message instead.
    const QString text = BlankTrimming::trimmed(m_promptTV->text());
    if (text.isEmpty()) {
        InputAlert::presentOk(m_services.alerts, this, QString(), tr("Write your message here"));
        return;
    }
    // The field keeps the text until the answer's first piece arrives.
    addQuestion(text);
}

void ChatAIVC::addQuestion(const QString &text)
{
    // The question row's id becomes the answer row's qID in send, which is how every later piece
    // and failure finds its bubble.
    const ChatBotDataModal row = ChatBotDataModal::question(text);
    m_model->append(row);
    send(text, row.id);
}

void ChatAIVC::send(const QString &question, const QString &qID)
{
    m_promptTV->clearFocus();
    // The empty answer row is appended before the key is read, so a failed read has a bubble to
    // show its failure under.
    m_model->append(ChatBotDataModal::answer(qID));
    // The key is read for every question, so one entered in Preferences meanwhile is used.
    m_services.keys.read(this, [this, question, qID](Result<QString> key,
                                                     ServiceKeyStore::Place) {
        // A failed read ends here: its message goes under the empty answer bubble and no stream
        // starts.
        if (!key)
            return showFailure(qID, key.error().message);
        startStream(question, qID, *key);
    });
}

void ChatAIVC::startStream(const QString &question, const QString &qID, const QString &key)
{
    const QString serviceUrl = AiServiceSettings::chatServiceUrl(m_services.settings);
    // An empty address or key shows the setup notice, at most once, but the stream below is still
    // started with them.
    if (serviceUrl.isEmpty() || key.isEmpty())
        m_setupNotice.presentOnce(this);
    // Owned by the screen: leaving it abandons the stream, and no handler runs after.
    auto *client = new ChatCompletionClient(m_services.http, serviceUrl, key,
                                            RemoteConfigManager::shared().max_tokens(), this);
    const std::optional<Error> atOnce = client->streamReply(
        question, ChatCompletionClient::DefaultModel, ChatCompletionClient::DefaultSystemText,
        Temperature,
        {[this, qID, answer = QString()](const QString &piece) mutable {
             // Only the first piece clears the field: what the person types while the answer
             // streams on is theirs.
             if (answer.isEmpty())
                 m_promptTV->clear();
             // `answer` lives in this handler across calls and collects every piece, so showAnswer
             // gets the whole text so far: pieces "Hel" then "lo" show "Hel", then "Hello".
             answer += piece;
             showAnswer(qID, answer);
         },
         [this, qID, client](const std::optional<Error> &error) {
             // The end handler runs from within the client's own call, so the client is freed with
             // deleteLater rather than deleted in place.
             if (error)
                 showFailure(qID, error->message);
             client->deleteLater();
         }});
    // An error that streamReply returns at once goes under the same answer bubble, and the client
    // is freed here.
    if (atOnce) {
        showFailure(qID, atOnce->message);
        delete client;
    }
}

void ChatAIVC::showAnswer(const QString &qID, const QString &answer)
{
    // A question id with no answer row (-1) is ignored.
    const int row = m_model->firstRowAnswering(qID);
    if (row < 0)
        return;
    m_model->setMessage(row, answer);
    // After the first question the list has two rows and stays where it is; from the second
    // question on (four rows), each piece scrolls to the foot.
    if (m_model->rowCount() >= ScrollFromRows)
        scrollToBottom();
}

void ChatAIVC::showFailure(const QString &qID, const QString &description)
{
    // Every failure is logged, even one whose row is not found.
    qCWarning(lcAi).noquote() << description;
    const int row = m_model->firstRowAnswering(qID);
    if (row < 0)
        return;
    // The bubble keeps what it had; the reason goes under it.
    m_model->setFailure(row, tr("No answer: %1").arg(description));
    if (m_model->rowCount() >= ScrollFromRows)
        scrollToBottom();
}

void ChatAIVC::scrollToBottom()
{
    QScrollBar *bar = m_collectionView->verticalScrollBar();
    const int target = bar->maximum();
    // When the bar is already at the foot, a running animation is left alone rather than
    // restarted.
    if (bar->value() == target)
        return;
    // A running animation is stopped and a new one starts from where the bar is now, so pieces
    // arriving within 200 ms retarget the scroll without jumping back.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void ChatAIVC::leftBarBtnPressed()
{
    if (NavigationController *navigation = navigationController())
        navigation->pop(true);
}

void ChatAIVC::handleTap()
{
    m_promptTV->clearFocus();
}

void ChatAIVC::copyMessage(const QString &text)
{
    InputAlert::copy(m_services.alerts, this, text);
}

void ChatAIVC::shareMessage(const QString &text)
{
    m_services.shareSheet.present(this, ShareItem::plainText(text));
}

void ChatAIVC::answerKeyPressed(bool share)
{
    const QModelIndex current = m_collectionView->currentIndex();
    // Enter acts only on a current row that is an answer; on a question, or with no current row,
    // eventFilter still consumes the key and nothing happens.
    if (!current.isValid() || !m_model->rows()[current.row()].isAnswer())
        return;
    if (share)
        m_recieverCell->shareBtnPressed(current);
    else
        m_recieverCell->copybtnPressed(current);
}

void ChatAIVC::promptWillBeginEditing()
{
    AssistantStyle::avoidKeyboard(m_promptView, PromptPadding);
}

bool ChatAIVC::eventFilter(QObject *watched, QEvent *event)
{
    // Focus reaching the field by any means, click or Tab, moves the bar clear of the keyboard;
    // the event still goes on.
    if (watched == m_promptTV && event->type() == QEvent::FocusIn) {
        promptWillBeginEditing();
    } else if (watched == m_collectionView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            answerKeyPressed(key->modifiers().testFlag(Qt::ShiftModifier));
            // Enter is consumed so the list's own Return handling does not run as well.
            return true;
        }
    } else if (watched == m_collectionView->viewport()
               && event->type() == QEvent::MouseButtonPress) {
        // A press anywhere in the list's viewport drops the field's focus; the press still goes on
        // through the base filter to the list.
        handleTap();
    } else if (watched == m_sendButton) {
        // The cast is used only in the press and release cases below, where the event is a mouse
        // event.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_sendPressed = mouse->button() == Qt::LeftButton;
            // The label's presses and releases are consumed here; a press with another button
            // clears the pressed state.
            return true;
        case QEvent::MouseButtonRelease: {
            const bool tapped = m_sendPressed && mouse->button() == Qt::LeftButton
                && m_sendButton->rect().contains(mouse->position().toPoint());
            m_sendPressed = false;
            if (tapped)
                sendButtonTap();
            return true;
        }
        default:
            break;
        }
    }
    return Screen::eventFilter(watched, event);
}

void ChatAIVC::mousePressEvent(QMouseEvent *event)
{
    // Presses on the screen outside the list and the bar also drop the field's focus before the
    // base handling.
    handleTap();
    Screen::mousePressEvent(event);
}

} // namespace velloria
