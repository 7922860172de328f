/*
 * Shrinks the font of a row's registered buttons until the row's layout fits the row's width. The
 * row's Resize and Show events call fit. Each fit starts again from the row's own font size and
 * steps down by Step, applying the size to every button and measuring the layout's minimum width.
 * It stops once the row fits or the next step would pass the floor.
 */
#include "button_row_fitter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

namespace velloria {

namespace {

constexpr qreal Step = 0.5;

} // namespace

ButtonRowFitter::ButtonRowFitter(QWidget *row, qreal smallestPointSize)
    : QObject(row), m_row(row), m_smallestPointSize(smallestPointSize)
{
    row->installEventFilter(this);
}

void ButtonRowFitter::addButton(QAbstractButton *button, int textMargin)
{
    m_buttons.append({button, textMargin});
}

void ButtonRowFitter::fit()
{
    QLayout *layout = m_row->layout();
    if (!layout || m_row->width() <= 0 || m_fitting)
        return;
    // Setting fonts posts layout requests to the row; they must not start another fit.
    m_fitting = true;
    const auto apply = [this, layout](qreal pointSize) {
        for (const Fitted &fitted : std::as_const(m_buttons)) {
            if (!fitted.button)
                continue;
            QFont font = fitted.button->font();
            font.setPointSizeF(pointSize);
            fitted.button->setFont(font);
            // The minimum width is the text's advance plus its margin, so the layout's minimum
            // width grows and shrinks with the font.
            fitted.button->setMinimumWidth(
                QFontMetrics(font).horizontalAdvance(fitted.button->text()) + fitted.textMargin);
        }
        layout->invalidate();
        return layout->minimumSize().width();
    };
    qreal size = m_row->font().pointSizeF();
    int needed = apply(size);
    // For example, a row font of 10 and a floor of 8 tries 10, 9.5, 9, 8.5 and 8 at most; if 8
    // still does not fit, the buttons stay at 8.
    while (needed > m_row->width() && size - Step >= m_smallestPointSize) {
        size -= Step;
        needed = apply(size);
    }
    m_fitting = false;
}

bool ButtonRowFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, event);
}

} // namespace velloria
