#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;

namespace velloria {

// The date field's input view: a calendar (days only) that drops down below the field. Picking a
// day reports it; the popup closes when the person clicks elsewhere or presses Escape.
class DatePickerPopup : public QFrame {
    Q_OBJECT
public:
    explicit DatePickerPopup(QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate date() const;
    void setDate(const QDate &date);
    // Shows the calendar below `field` (above it when there is no room below).
    void showBelow(QWidget *field);

signals:
    void valueChanged(const QDate &date);

private:
    QCalendarWidget *m_calendar;
};

} // namespace velloria
