/*
 * Builds the writer screen: a category grid above a message bar made of a frameless line edit and
 * a send label. viewDidLoad attaches to each writer category a callback that opens PromptVC with
 * that category's title and prompt, then fills the grid. didSelectItem runs the callback of the
 * tapped row. Sending trims the message and warns when it is blank. Otherwise it creates ChatAIVC
 * from the storyboard, sets the message as its "question" property and pushes it. PromptVC needs a
 * storyboard, and the chat also needs a navigation controller; when one is missing a warning is
 * logged and nothing opens.
 */
#include "ai_writer_assistant_vc.h"

#include "ai/ai_log.h"
#include "ai/screens/assistant_style.h"
#include "ai/screens/category_grid_view.h"
#include "ai/screens/input_alert.h"
#include "ai/screens/prompt_vc.h"
#include "ai/writing_instructions.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/tappable_accessible.h"
#include "platform/services/alert_presenter.h"
#include "platform/system/blank_trimming.h"
#include "platform/system/resources.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr int SendSide = 28;
constexpr double FieldPadding = 20;

} // namespace

AiWriterAssistantVC::AiWriterAssistantVC(AlertPresenter &alerts, QWidget *parent)
    : Screen(parent),
      m_alerts(alerts),
      m_collectionView(new CategoryGridView(ItemHeight, this)),
      m_promptView(new QFrame(this)),
      m_promptTV(new QLineEdit(m_promptView)),
      m_sendButton(new QLabel(m_promptView))
{
    AssistantStyle::fillBackground(this);

    m_promptView->setObjectName(QStringLiteral("promptView"));
    m_promptTV->setPlaceholderText(tr("Write your message here"));
    m_promptTV->setFrame(false);
    m_promptTV->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; font-size: 15px; color: #1c1c1e; }"));
    m_sendButton->setFixedSize(SendSide, SendSide);
    m_sendButton->setCursor(Qt::PointingHandCursor);
    m_sendButton->setToolTip(tr("Send"));
    m_sendButton->setAccessibleName(tr("Send"));
    // A QLabel has no press action or button role of its own; this gives it both, with
    // sendButtonTap as the action.
    TappableAccessible::makePressable(m_sendButton, QAccessible::Button, [this] { sendButtonTap(); });
    m_promptTV->setAccessibleName(tr("Message"));

    auto *bar = new QHBoxLayout(m_promptView);
    bar->setContentsMargins(14, 8, 10, 8);
    bar->addWidget(m_promptTV, 1);
    bar->addWidget(m_sendButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(m_collectionView, 1);
    layout->addWidget(m_promptView);

    connect(m_collectionView, &CategoryGridView::rowTapped, this,
            &AiWriterAssistantVC::didSelectItem);
    // A one-line field: Enter has no line to break, so it sends, as in any desktop chat.
    connect(m_promptTV, &QLineEdit::returnPressed, this, &AiWriterAssistantVC::sendButtonTap);
    // Watched so that focusing the field lifts the whole message bar clear of the keyboard.
    m_promptTV->installEventFilter(this);
    // Watched so that a left-button release inside the label counts as a tap.
    m_sendButton->installEventFilter(this);
}

void AiWriterAssistantVC::viewDidLoad()
{
    navigationItem()->setTitle(tr("Ai Writer"));
    // Drawn here rather than at construction: the tab is built at start-up and may never be
    // opened.
    const qreal ratio = devicePixelRatioF();
    // The image is made in device pixels and then tagged with the ratio: at ratio 2 a 56×56 image
    // is drawn in the 28×28 label.
    QPixmap send = QPixmap::fromImage(
        Resources::image(QStringLiteral("icons/send"), QSize(SendSide, SendSide) * ratio));
    send.setDevicePixelRatio(ratio);
    m_sendButton->setPixmap(send);
    // Selecting by object name limits the rule to this frame. A bare QFrame selector would also
    // style the send label, because QLabel derives from QFrame.
    m_promptView->setStyleSheet(
        QStringLiteral("QFrame#promptView { background: white; border-radius: %1px;"
                       " border: 1px solid %2; }")
            .arg(PromptViewCornerRadius)
            .arg(AssistantStyle::PromptBorder.name()));
    // Each category's action holds the screen weakly: a record kept past it does nothing.
    const QPointer<AiWriterAssistantVC> self(this);
    QList<CategoryGridView::Item> items;
    for (AiWriterCategories category : WritingInstructions::writerCategories()) {
        // Title and prompt are copied into the callback, so it still works however the stored
        // category is later changed.
        category.selectionCallBack = [self, heading = category.title, prompt = category.prompt] {
            if (self)
                self->openPrompt(heading, prompt);
        };
        // No border colour is given, so no writer card is outlined.
        items.append({WritingInstructions::shown(category.title),
                      WritingInstructions::shown(category.message), category.iconName});
        m_categoriesData.append(std::move(category));
    }
    m_collectionView->reloadData(items);
}

bool AiWriterAssistantVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_promptTV && event->type() == QEvent::FocusIn) {
        AssistantStyle::avoidKeyboard(m_promptView, FieldPadding);
    } else if (watched == m_sendButton && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton
            && m_sendButton->rect().contains(release->position().toPoint())) {
            sendButtonTap();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void AiWriterAssistantVC::didSelectItem(int row)
{
    if (row < 0 || row >= m_categoriesData.size())
        return;
    // A row without a callback does nothing.
    if (const auto &callback = m_categoriesData[row].selectionCallBack)
        callback();
}

void AiWriterAssistantVC::openPrompt(const QString &heading, const QString &prompt)
{
    // Only one prompt at a time: a tap while another screen is presented from this one is ignored.
    if (presentedScreen())
        return;
    Screen *screen = storyboard() ? storyboard()->instantiate(QStringLiteral("PromptVC")) : nullptr;
    auto *promptScreen = qobject_cast<PromptVC *>(screen);
    if (!promptScreen) {
        qCWarning(lcAi, "The prompt screen cannot be opened from here.");
        // A screen of another class is never presented, so it is deleted here.
        delete screen;
        return;
    }
    promptScreen->setHeading(heading);
    promptScreen->setPrompt(prompt);
    present(promptScreen, PresentationStyle::FullScreen, true);
}

void AiWriterAssistantVC::sendButtonTap()
{
    // A message of only blanks trims to empty and gets the alert instead of opening the chat.
    const QString message = BlankTrimming::trimmed(m_promptTV->text());
    if (message.isEmpty()) {
        InputAlert::presentOk(m_alerts, this, QString(), tr("Write your message here"));
        return;
    }
    NavigationController *navigation = navigationController();
    Screen *chat = navigation && storyboard()
                       ? storyboard()->instantiate(QStringLiteral("ChatAIVC"))
                       : nullptr;
    if (!chat) {
        qCWarning(lcAi, "The chat cannot be opened from here.");
        return;
    }
    // The field is cleared only once the chat exists, so a failed open keeps what was typed.
    m_promptTV->clear();
    m_promptTV->clearFocus();
    // The message reaches the chat as a Qt property named "question", set before the push.
    chat->setProperty("question", message);
    navigation->push(chat, true);
}

} // namespace velloria
