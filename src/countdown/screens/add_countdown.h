#pragma once

#include "countdown/countdown_date_format.h"
#include "countdown/my_entity.h"
#include "platform/screens/screen.h"

#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velloria {

class AlertPresenter;
class Clock;
class DatePickerPopup;
class GetAllContersDelegate;
class ManagedObjectContext;
class NotificationCenter;

// Creates a countdown, or changes the one the list hands over: a title, a day picked from a
// calendar, and a confirm button. Confirming saves the record, schedules its reminder, tells the
// list to reload and closes the screen; Back closes it without saving.
class AddCountdown : public Screen {
    Q_OBJECT
public:
    using ContextProvider = std::function<ManagedObjectContext *()>;

    // `center` may be null (no reminders); `alerts` and `clock` must outlive the screen.
    AddCountdown(ContextProvider context, NotificationCenter *center, AlertPresenter &alerts,
                 const Clock &clock, QWidget *parent = nullptr);
    ~AddCountdown() override;

    void viewDidLoad() override;

    void setDelegate(GetAllContersDelegate *delegate);
    void setIsEdit(bool isEdit) { m_isEdit = isEdit; }
    bool isEdit() const { return m_isEdit; }
    void setCounterData(const MyEntity &record) { m_counterData = record; }
    std::optional<MyEntity> counterData() const { return m_counterData; }

    void handleTap();
    void datePickerValueChanged(const QDate &date);
    void backBtnPressed();
    void addBtnPressed();
    // Opens the calendar under the date field.
    void showDatePicker();

    QPushButton *addBtn() const { return m_addBtn; }
    QLabel *headingLBL() const { return m_headingLBL; }
    QLineEdit *titleTF() const { return m_titleTF; }
    QLineEdit *dateTF() const { return m_dateTF; }
    DatePickerPopup *datePicker() const { return m_datePicker; }
    QToolButton *backBtn() const { return m_backBtn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setUpPicker();
    void showEditMode();
    void tellDelegate();

    ContextProvider m_context;
    QPointer<NotificationCenter> m_center;
    AlertPresenter &m_alerts;
    const Clock &m_clock;
    CountdownDateFormat m_dateFormatter;
    GetAllContersDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_isEdit = false;
    std::optional<MyEntity> m_counterData;

    QToolButton *m_backBtn;
    QLabel *m_headingLBL;
    QLineEdit *m_titleTF;
    QLineEdit *m_dateTF;
    QPushButton *m_addBtn;
    DatePickerPopup *m_datePicker;
};

} // namespace velloria
