/*
 * Drives the overlay for one presented screen. slideIn and slideOut both go through slide(), which
 * moves m_progress between 0 (below the window) and 1 (in place). layoutScreen() turns that
 * progress into the screen's offset, and paintEvent turns it into the backdrop's darkness.
 * finishSlide() ends every animated slide and runs the pending done callback once. While the
 * overlay shows, focus is kept inside it, and hideEvent hands focus back.
 */
#include "presentation_container.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVariantAnimation>

namespace velloria {

namespace {
constexpr int BackdropAlpha = 90;
constexpr int SheetCornerRadius = 12;

// A sheet's outline: rounded at the top, square where it meets the bottom of the window.
QRegion sheetShape(const QSize &size)
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), size), SheetCornerRadius, SheetCornerRadius);
    // Adding a rectangle from the corner radius down squares the bottom corners: for a 400x300
    // sheet it is (0, 12, 400, 288).
    return QRegion(rounded.toFillPolygon().toPolygon())
           + QRegion(0, SheetCornerRadius, size.width(), size.height() - SheetCornerRadius);
}
} // namespace

// The focused widget is read in the initializer, before the sheet takes focus, so hideEvent can
// return to it.
PresentationContainer::PresentationContainer(QWidget *host, Screen *screen,
                                             Screen::PresentationStyle style)
    : QWidget(host), m_screen(screen), m_style(style), m_focusBefore(QApplication::focusWidget())
{
    // Mouse events the screen leaves unhandled stop here instead of reaching the host below.
    setAttribute(Qt::WA_NoMousePropagation);
    screen->setParent(this);
    setGeometry(host->rect());
    // The host's resizes reach eventFilter, which keeps the overlay covering it.
    host->installEventFilter(this);
    layoutScreen();
    screen->show();
    raise();
    show();
    // The keyboard moves to the sheet; a screen that focuses a control of its own when it
    // appears does so after this.
    if (!screen->isAncestorOf(QApplication::focusWidget()))
        moveFocus(true, Qt::OtherFocusReason);
}

void PresentationContainer::slideIn(bool animated, std::function<void()> done)
{
    slide(0, 1, animated, std::move(done));
}

void PresentationContainer::slideOut(bool animated, std::function<void()> done)
{
    // Starts from the current progress, so a slide-in cut short goes down from where it stood.
    slide(m_progress, 0, animated, std::move(done));
}

void PresentationContainer::finishSlide()
{
    if (!m_animation)
        return;
    // The screen lands where the slide was heading, even when stopped midway.
    m_progress = m_animation->endValue().toReal();
    m_animation->stop();
    m_animation->deleteLater();
    m_animation = nullptr;
    layoutScreen();
    update();
    // Cleared before the call, so a callback that starts another slide is not run twice.
    if (auto done = std::exchange(m_done, {}))
        done();
}

void PresentationContainer::slide(qreal from, qreal to, bool animated, std::function<void()> done)
{
    // A slide still running is completed first, with its callback, before the new one is stored.
    finishSlide();
    m_done = std::move(done);
    if (!animated) {
        m_progress = to;
        layoutScreen();
        update();
        if (auto finished = std::exchange(m_done, {}))
            finished();
        return;
    }
    m_progress = from;
    layoutScreen();
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(SlideMs);
    m_animation->setEasingCurve(to > from ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        layoutScreen();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &PresentationContainer::finishSlide);
    m_animation->start();
}

QRect PresentationContainer::screenRect() const
{
    if (m_style == Screen::PresentationStyle::FullScreen)
        return rect();
    // A Modal sheet starts SheetTopInset px down: in an 800 px tall host it spans 748 px from y
    // 52.
    return rect().adjusted(0, SheetTopInset, 0, 0);
}

void PresentationContainer::layoutScreen()
{
    if (!m_screen)
        return;
    const QRect target = screenRect();
    // Progress 0 puts the screen a full height down; 0.5 in a 600 px host puts it 300 px down; 1
    // leaves it in place.
    const int offset = qRound((1.0 - m_progress) * height());
    const QSize before = m_screen->size();
    m_screen->setGeometry(target.translated(0, offset));
    // The mask is rebuilt only when missing or the size changes, so frames that just move the
    // sheet keep it.
    if (m_style == Screen::PresentationStyle::Modal
        && (m_screen->mask().isEmpty() || before != target.size()))
        m_screen->setMask(sheetShape(target.size()));
}

bool PresentationContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutScreen();
    }
    return QWidget::eventFilter(watched, event);
}

bool PresentationContainer::focusNextPrevChild(bool next)
{
    return moveFocus(next, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool PresentationContainer::moveFocus(bool next, Qt::FocusReason reason)
{
    QWidget *from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    // Walks the focus chain around until back at the start, taking the first visible, enabled
    // descendant that accepts Tab.
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled()) {
            w->setFocus(reason);
            return true;
        }
    }
    return false;
}

void PresentationContainer::keyPressEvent(QKeyEvent *event)
{
    // Escape that no control of the screen took closes it, as a dialog's Cancel does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_screen) {
        m_screen->dismiss(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresentationContainer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    const QWidget *focused = QApplication::focusWidget();
    // Focus goes back only if the user has not moved it elsewhere: it is nowhere, still inside the
    // sheet, or already on that widget.
    if (m_focusBefore && m_focusBefore->isVisible() && (!focused || isAncestorOf(focused)
                                                        || focused == m_focusBefore))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void PresentationContainer::paintEvent(QPaintEvent *)
{
    if (m_style != Screen::PresentationStyle::Modal)
        return;
    QPainter painter(this);
    // The backdrop darkens with progress: alpha 90 in place, 45 halfway.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(BackdropAlpha * m_progress)));
}

void PresentationContainer::mousePressEvent(QMouseEvent *event)
{
    // The dimmed backdrop belongs to the sheet: clicks there must not reach the screen below.
    event->accept();
}

} // namespace velloria
