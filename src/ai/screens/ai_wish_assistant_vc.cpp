/*
 * Builds the wish screen: a category grid above a "who is it for" field and a Generate button.
 * viewDidLoad loads the occasions, and reloadData turns them into grid items whose border marks
 * the selected row. A tap stores the row and redraws the grid. Generate builds the instruction
 * from the selected occasion and the field's text. It shows an input alert when that fails, and
 * the response screen otherwise. m_selectedIndex starts at 0, so the first occasion is already
 * picked before any tap.
 */
#include "ai_wish_assistant_vc.h"

#include "ai/screens/assistant_style.h"
#include "ai/screens/category_grid_view.h"
#include "ai/screens/input_alert.h"
#include "ai/screens/response_vc.h"
#include "ai/writing_instructions.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr double FieldPadding = 20;

} // namespace

AiWishAssistantVC::AiWishAssistantVC(AlertPresenter &alerts, QWidget *parent)
    : Screen(parent),
      m_alerts(alerts),
      m_collectionView(new CategoryGridView(ItemHeight, this)),
      m_promptTV(new QLineEdit(this)),
      m_generatebtn(new QPushButton(tr("Generate"), this))
{
    navigationItem()->setTitle(tr("Ai Wishes"));
    AssistantStyle::fillBackground(this);

    m_promptTV->setPlaceholderText(tr("Who is it for? (Ex : Friend, Brother...)"));
    m_promptTV->setAccessibleName(tr("Who is it for?"));
    m_promptTV->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #d1d1d6; border-radius: 8px;"
        " padding: 10px 12px; font-size: 15px; color: #1c1c1e; }"));
    m_generatebtn->setFixedHeight(50);
    m_generatebtn->setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(m_collectionView, 1);
    layout->addWidget(m_promptTV);
    layout->addWidget(m_generatebtn);

    connect(m_collectionView, &CategoryGridView::rowTapped, this,
            &AiWishAssistantVC::didSelectItem);
    connect(m_generatebtn, &QPushButton::clicked, this,
            &AiWishAssistantVC::generateResponseBtnPressed);
    // Return only drops focus; generating is left to the button.
    connect(m_promptTV, &QLineEdit::returnPressed, m_promptTV, &QLineEdit::clearFocus);
    // Watched so that focusing the field moves the Generate button clear of the keyboard.
    m_promptTV->installEventFilter(this);
}

void AiWishAssistantVC::viewDidLoad()
{
    m_generatebtn->setStyleSheet(AssistantStyle::accentButton(CornerRadius));
    // Assigned, not appended, so loading again replaces the occasions rather than doubling them.
    m_categoriesData = WritingInstructions::wishOccasions();
    reloadData();
}

bool AiWishAssistantVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_promptTV && event->type() == QEvent::FocusIn) {
        AssistantStyle::avoidKeyboard(m_generatebtn, FieldPadding);
    }
    // The event is passed on, not consumed, so the field still gets its focus.
    return Screen::eventFilter(watched, event);
}

void AiWishAssistantVC::reloadData()
{
    QList<CategoryGridView::Item> items;
    // Every item is rebuilt on each call, and only the border depends on the selection: with
    // m_selectedIndex 2, row 2 gets Accent and every other row gets white.
    for (qsizetype row = 0; row < m_categoriesData.size(); ++row) {
        const Categories &occasion = m_categoriesData[row];
        items.append({WritingInstructions::shown(occasion.title),
                      WritingInstructions::shown(occasion.message), occasion.iconName,
                      row == m_selectedIndex ? AssistantStyle::Accent : UnselectedBorder});
    }
    m_collectionView->reloadData(items);
}

void AiWishAssistantVC::didSelectItem(int row)
{
    // An out-of-range row keeps the current selection and border.
    if (row < 0 || row >= m_categoriesData.size())
        return;
    m_selectedIndex = row;
    reloadData();
}

void AiWishAssistantVC::generateResponseBtnPressed()
{
    // Before viewDidLoad the list is empty, so index 0 is out of range and the press does nothing.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_categoriesData.size())
        return;
    const Result<QString> instruction =
        WritingInstructions::forWish(m_categoriesData[m_selectedIndex], m_promptTV->text());
    // A failed instruction carries the message shown to the person; nothing is presented then.
    if (!instruction)
        return InputAlert::present(m_alerts, this, instruction.error().message);
    ResponseVC::presentOver(this, instruction.value());
}

} // namespace velloria
