/*
 * Wraps a QCalendarWidget in a popup frame that the add screen places under its date field. The
 * Qt::Popup flag makes Qt close it on an outside click or Escape, and picks are reported through
 * valueChanged.
 */
#include "date_picker_popup.h"

#include <QCalendarWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace velloria {

DatePickerPopup::DatePickerPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup), m_calendar(new QCalendarWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Starts on the system date until the owner sets another day.
    m_calendar->setSelectedDate(QDate::currentDate());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_calendar);
    // A click or Enter on a day picks it; moving through the days with the keys does not.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePickerPopup::valueChanged);
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerPopup::valueChanged);
}

QDate DatePickerPopup::date() const
{
    return m_calendar->selectedDate();
}

void DatePickerPopup::setDate(const QDate &date)
{
    m_calendar->setSelectedDate(date);
}

void DatePickerPopup::showBelow(QWidget *field)
{
    // Sizing first gives height() and width() real values before they are used for placement.
    adjustSize();
    QPoint at = field->mapToGlobal(QPoint(0, field->height() + 2));
    if (const QScreen *screen = field->screen()) {
        const QRect available = screen->availableGeometry();
        // If the popup would run past the bottom of the screen, it is placed above the field
        // instead, 2 pixels clear.
        if (at.y() + height() > available.bottom())
            at.setY(field->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
        // std::max keeps the clamp's upper bound from falling below the lower one when the popup
        // is wider than the screen; the popup is then pinned to the left edge.
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(),
                                                               available.right() - width())));
    }
    move(at);
    show();
    // Focus goes to the calendar so the arrow keys and Enter work at once.
    m_calendar->setFocus();
}

} // namespace velloria
