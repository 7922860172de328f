/*
 * Lets a person enter a title and pick a day, then saves a new countdown or changes an existing
 * one through CountdownEditor. The list sets edit mode and the record before viewDidLoad runs, and
 * viewDidLoad then fills the headings and fields. The read-only date field opens a
 * DatePickerPopup, and each pick is written back into the field with the CountdownDateFormat kept
 * here. Confirming trims the title, hands the title and the date text to the editor, and on
 * success tells the delegate to reload before dismissing.
 */
#include "add_countdown.h"

#include "countdown/countdown_editor.h"
#include "countdown/screens/date_picker_popup.h"
#include "countdown/screens/get_all_conters_delegate.h"
#include "platform/services/alert_presenter.h"
#include "platform/system/blank_trimming.h"
#include "platform/system/clock.h"
#include "platform/system/notification_center.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace velloria {

namespace {

const QString FieldStyle = QStringLiteral(
    "QLineEdit { background: white; border: 1px solid #d1d1d6; border-radius: 8px;"
    " padding: 10px 12px; font-size: 15px; color: #1c1c1e; }"
    "QLineEdit:focus { border-color: #5b4cd6; }");

// Builds the grey caption shown above a field; the parent owns the returned label.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #6c6c70; font-size: 13px; font-weight: 600;"));
    return label;
}

} // namespace

// Every child widget has this screen as its parent, so Qt deletes them along with it. The
// formatter uses the default locale, as the list screen's formatter does.
AddCountdown::AddCountdown(ContextProvider context, NotificationCenter *center,
                           AlertPresenter &alerts, const Clock &clock, QWidget *parent)
    : Screen(parent),
      m_context(std::move(context)),
      m_center(center),
      m_alerts(alerts),
      m_clock(clock),
      m_dateFormatter(QLocale()),
      m_backBtn(new QToolButton(this)),
      m_headingLBL(new QLabel(this)),
      m_titleTF(new QLineEdit(this)),
      m_dateTF(new QLineEdit(this)),
      m_addBtn(new QPushButton(this)),
      m_datePicker(new DatePickerPopup(this))
{
    m_backBtn->setIcon(QIcon(QStringLiteral(":/icons/arrow.backward.svg")));
    m_backBtn->setIconSize(QSize(22, 22));
    m_backBtn->setAutoRaise(true);
    m_backBtn->setToolTip(tr("Back"));
    m_backBtn->setAccessibleName(tr("Back"));
    m_headingLBL->setAlignment(Qt::AlignCenter);
    m_headingLBL->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));

    m_titleTF->setPlaceholderText(tr("Birthday, wedding, holiday…"));
    m_titleTF->setStyleSheet(FieldStyle);
    m_titleTF->setAccessibleName(tr("Title"));
    m_dateTF->setAccessibleName(tr("Date"));
    // Read-only so the date can only come from the calendar; the event filter below turns clicks
    // and keys on this field into opening the popup.
    m_dateTF->setReadOnly(true);
    m_dateTF->setPlaceholderText(tr("Pick a day"));
    m_dateTF->setStyleSheet(FieldStyle);
    m_dateTF->setCursor(Qt::PointingHandCursor);
    m_dateTF->installEventFilter(this);
    m_addBtn->setMinimumHeight(48);
    m_addBtn->setCursor(Qt::PointingHandCursor);

    auto *header = new QHBoxLayout;
    header->addWidget(m_backBtn);
    header->addWidget(m_headingLBL, 1);
    // Spacing as wide as the back button balances the header, so the heading is centred on the
    // screen rather than in the space to the right of the button.
    header->addSpacing(m_backBtn->sizeHint().width());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 24);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addSpacing(16);
    layout->addWidget(caption(tr("Title"), this));
    layout->addWidget(m_titleTF);
    layout->addSpacing(8);
    layout->addWidget(caption(tr("Date"), this));
    layout->addWidget(m_dateTF);
    layout->addSpacing(24);
    layout->addWidget(m_addBtn);
    layout->addStretch(1);

    connect(m_backBtn, &QToolButton::clicked, this, &AddCountdown::backBtnPressed);
    connect(m_addBtn, &QPushButton::clicked, this, &AddCountdown::addBtnPressed);
    // Return in the title field confirms, as the Add button does.
    connect(m_titleTF, &QLineEdit::returnPressed, this, &AddCountdown::addBtnPressed);
    // Escape goes back as the back button does, telling the list first.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context the shortcut fires only while focus is inside this screen or one of its
    // children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &AddCountdown::backBtnPressed);
    connect(m_datePicker, &DatePickerPopup::valueChanged, this,
            &AddCountdown::datePickerValueChanged);
}

AddCountdown::~AddCountdown() = default;

// The QObject side is kept in a QPointer so tellDelegate can tell when the list has been
// destroyed. A delegate that is not a QObject gives a null pointer here and is then never told.
void AddCountdown::setDelegate(GetAllContersDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

// setIsEdit and setCounterData must be called first: they decide between the edit and add headings
// and what the fields start with.
void AddCountdown::viewDidLoad()
{
    m_addBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #5b4cd6; color: white; border: none; border-radius: 5px;"
        " font-size: 16px; font-weight: 600; }"
        "QPushButton:pressed { background: #4a3db8; }"));
    if (m_isEdit) {
        showEditMode();
        bool parsed = false;
        if (m_counterData) {
            m_titleTF->setText(m_counterData->name().value_or(QString()));
            const QString stored = m_counterData->date().value_or(QString());
            m_dateTF->setText(stored);
            // Stored text that parses is shown again in the current format, so the field holds
            // text the formatter can read back.
            if (const std::optional<QDate> day = m_dateFormatter.parse(stored)) {
                m_dateTF->setText(m_dateFormatter.format(*day));
                parsed = true;
            }
        }
        // A stored text of another language has no day: the field shows the picker's day.
        if (!parsed)
            setUpPicker();
    } else {
        m_headingLBL->setText(tr("Add Countdown"));
        m_addBtn->setText(tr("Add"));
        setUpPicker();
    }
}

void AddCountdown::setUpPicker()
{
    // The starting day comes from the injected clock rather than the system date, so it follows
    // whatever that clock reports.
    m_datePicker->setDate(m_clock.now().date());
    m_dateTF->setText(m_dateFormatter.format(m_datePicker->date()));
}

void AddCountdown::showDatePicker()
{
    // The calendar opens on the day the field shows.
    if (const std::optional<QDate> day = m_dateFormatter.parse(m_dateTF->text()))
        m_datePicker->setDate(*day);
    m_datePicker->showBelow(m_dateTF);
}

// Closes the calendar and drops keyboard focus. It runs on a press on the screen's background and
// after each pick.
void AddCountdown::handleTap()
{
    m_datePicker->hide();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void AddCountdown::datePickerValueChanged(const QDate &date)
{
    m_dateTF->setText(m_dateFormatter.format(date));
    // Closing right after a pick means one click both chooses the day and dismisses the calendar.
    handleTap();
}

void AddCountdown::tellDelegate()
{
    // Both checks are needed. m_delegate is a raw pointer that would dangle once the list is
    // deleted, and only the guarded QObject pointer shows that.
    if (m_delegate && m_delegateObject)
        m_delegate->getAllCounters();
}

// The list is told to reload even though nothing was saved here.
void AddCountdown::backBtnPressed()
{
    tellDelegate();
    dismiss(true);
}

void AddCountdown::addBtnPressed()
{
    // A title made only of blanks counts as empty: an alert with a single OK button is shown and
    // nothing is saved.
    const QString title = BlankTrimming::trimmed(m_titleTF->text());
    if (title.isEmpty()) {
        m_alerts.present(this, Alert{QString(), tr("Enter the title"),
                                     {AlertAction{tr("OK"), AlertAction::Style::Default, {}}}});
        return;
    }
    // Without a context provider the editor is given a null context.
    CountdownEditor editor(m_context ? m_context() : nullptr, m_center, m_dateFormatter);
    const QString dateText = m_dateTF->text();
    // In edit mode, any outcome other than Saved leaves the screen open with the text as typed.
    // With no record to edit, the press does nothing.
    if (m_isEdit) {
        if (!m_counterData)
            return;
        if (editor.update(*m_counterData, title, dateText) == CountdownEditor::Outcome::Saved) {
            tellDelegate();
            dismiss(true);
        }
        return;
    }
    MyEntity created;
    switch (editor.create(title, dateText, &created)) {
    case CountdownEditor::Outcome::Saved:
        tellDelegate();
        dismiss(true);
        break;
    case CountdownEditor::Outcome::SavedWithoutDay:
        // The record is saved but the screen stays open: from now on it edits that record, so
        // pressing again changes it rather than adding a copy.
        m_counterData = created;
        m_isEdit = true;
        showEditMode();
        break;
    // On failure, or when there is nothing to do, the screen simply stays open.
    case CountdownEditor::Outcome::Failed:
    case CountdownEditor::Outcome::NothingToDo:
        break;
    }
}

void AddCountdown::showEditMode()
{
    m_headingLBL->setText(tr("Update Countdown"));
    m_addBtn->setText(tr("Update"));
}

// Returning true consumes the event, so the read-only field does not also handle the click or key.
// Every other event, and every other watched object, goes on to Screen.
bool AddCountdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dateTF) {
        if (event->type() == QEvent::MouseButtonRelease) {
            showDatePicker();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter
                || key == Qt::Key_Down) {
                showDatePicker();
                return true;
            }
        }
    }
    return Screen::eventFilter(watched, event);
}

// Presses that reach the screen itself, rather than a child that takes them, close the calendar
// and clear focus before the normal handling.
void AddCountdown::mousePressEvent(QMouseEvent *event)
{
    handleTap();
    Screen::mousePressEvent(event);
}

} // namespace velloria
