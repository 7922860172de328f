#include "focus_follower.h"

#include "platform/screens/focus_ring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QTimer>

namespace velloria {

namespace {
constexpr int Margin = 3;
constexpr qreal Radius = 6;
} // namespace

FocusFollower::FocusFollower(QWidget *window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Focus events of every widget pass here; the filter only reads them.
    qApp->installEventFilter(this);
}

FocusFollower::~FocusFollower()
{
    qApp->removeEventFilter(this);
}

bool FocusFollower::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyboardUsed = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        m_keyboardUsed = false;
        break;
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            auto *focused = static_cast<QWidget *>(watched);
            if (focused->window() == window())
                follow(focused, static_cast<QFocusEvent *>(event)->reason());
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_followed.data())
            follow(nullptr, Qt::OtherFocusReason);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The followed widget or one of its parents moved (a scroll, a layout): placed once
        // the burst of geometry changes is over.
        if (m_followed && !m_placing && watched != this && watched->isWidgetType()
            && (watched == m_followed.data()
                || static_cast<QWidget *>(watched)->isAncestorOf(m_followed))) {
            m_placing = true;
            QTimer::singleShot(0, this, &FocusFollower::place);
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusFollower::follow(QWidget *focused, Qt::FocusReason reason)
{
    // Tab says keyboard, a click says mouse; focus a screen moves itself shows the ring when the
    // person was last using the keyboard.
    bool keyboard = m_keyboardUsed;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason)
        keyboard = true;
    else if (reason == Qt::MouseFocusReason)
        keyboard = false;
    QWidget *next = focused && keyboard && !FocusRing::paintsOwnRing(focused) ? focused : nullptr;
    if (next == m_followed)
        return;
    m_followed = next;
    place();
}

void FocusFollower::place()
{
    m_placing = false;
    QWidget *target = m_followed;
    if (!target || !target->isVisible() || !target->hasFocus()) {
        hide();
        return;
    }
    // Only the part of the widget its parents let show gets the ring: a control scrolled half
    // out of its list is ringed where it is seen.
    QRect visible = QRect(target->mapTo(window(), QPoint(0, 0)), target->size())
                        .adjusted(-Margin, -Margin, Margin, Margin);
    for (QWidget *p = target->parentWidget(); p && p != window(); p = p->parentWidget())
        visible &= QRect(p->mapTo(window(), QPoint(0, 0)), p->size());
    visible &= window()->rect();
    if (visible.isEmpty()) {
        hide();
        return;
    }
    setGeometry(visible);
    show();
    raise();
    update();
}

void FocusFollower::paintEvent(QPaintEvent *)
{
    QWidget *target = m_followed;
    if (!target)
        return;
    QPainter painter(this);
    const QRect ring = QRect(target->mapTo(window(), QPoint(0, 0)) - pos(), target->size())
                           .adjusted(-Margin, -Margin, Margin, Margin);
    FocusRing::paint(painter, QRectF(ring), Radius);
}

} // namespace velloria
