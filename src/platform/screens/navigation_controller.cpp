/*
 * Keeps a stack of screens in a QStackedWidget under a NavigationBar; the last widget is the top
 * screen. push, pop and popToRoot each first complete any running transition, then change the
 * stack and call transition. transition switches the current widget, refreshes the bar and tab
 * bar, and stores the closing work in m_finish. That closure runs at once or when the slide ends,
 * and finishTransition runs it at most once.
 */
#include "navigation_controller.h"

#include "platform/screens/navigation_bar.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/tab_bar_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velloria {

namespace {
constexpr int BackTitleMaxLength = 14;

// Slides the widget's pos between two points over SlideMs with an ease-out curve; the caller adds
// it to a group that owns it.
QPropertyAnimation *slideAnimation(QWidget *widget, const QPoint &from, const QPoint &to)
{
    auto *animation = new QPropertyAnimation(widget, "pos");
    animation->setDuration(NavigationController::SlideMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}
// Escape that no control of the shown screen took goes back, as the back button does.
class EscapeGoesBack : public QObject {
public:
    explicit EscapeGoesBack(NavigationController *navigation)
        : QObject(navigation), m_navigation(navigation)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the controller itself, so it sees only key presses that reach the
        // controller widget.
        if (watched != m_navigation || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // On the root screen there is nothing to pop, so Escape passes on.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier
            || m_navigation->viewControllers().size() < 2)
            return false;
        m_navigation->pop(true);
        return true;
    }

private:
    NavigationController *m_navigation;
};

} // namespace

NavigationController::NavigationController(Screen *root, QWidget *parent)
    : Screen(parent), m_bar(new NavigationBar(this)), m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    connect(m_bar, &NavigationBar::backTapped, this, [this] { pop(true); });
    installEventFilter(new EscapeGoesBack(this));
    if (root)
        push(root, false);
}

QList<Screen *> NavigationController::viewControllers() const
{
    QList<Screen *> screens;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto *screen = qobject_cast<Screen *>(m_stack->widget(i)))
            screens.append(screen);
    }
    return screens;
}

Screen *NavigationController::topScreen() const
{
    const QList<Screen *> screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.last();
}

QList<Screen *> NavigationController::visibleChildScreens() const
{
    Screen *top = topScreen();
    return top ? QList<Screen *>{top} : QList<Screen *>{};
}

void NavigationController::push(Screen *screen, bool animated)
{
    // A push is refused for null, the controller itself, one of its ancestors, or a screen already
    // on the stack.
    if (!screen || screen == this || screen->isAncestorOf(this)
        || viewControllers().contains(screen)) {
        qWarning("NavigationController: cannot push a screen that is already shown");
        return;
    }
    // A pending transition completes first, so its screenshot, callbacks and deletions settle
    // before the stack changes again.
    finishTransition();
    Screen *from = topScreen();
    m_stack->addWidget(screen);
    connect(screen->navigationItem(), &NavigationItem::changed, this,
            &NavigationController::updateBar, Qt::UniqueConnection);
    screen->loadViewIfNeeded();
    transition(from, screen, true, animated, {});
}

bool NavigationController::pop(bool animated)
{
    finishTransition();
    if (m_stack->count() < 2)
        return false;
    Screen *from = topScreen();
    // The screen is removed at once, so topScreen below is already the new top; deletion waits for
    // the closure.
    m_stack->removeWidget(from);
    transition(from, topScreen(), false, animated, {from});
    return true;
}

void NavigationController::popToRoot(bool animated)
{
    finishTransition();
    if (m_stack->count() < 2)
        return;
    Screen *from = topScreen();
    QList<Screen *> removed;
    // Screens are removed from the top down until only the root is left, while from keeps the old
    // top for the slide.
    while (m_stack->count() > 1) {
        QWidget *widget = m_stack->widget(m_stack->count() - 1);
        m_stack->removeWidget(widget);
        if (auto *screen = qobject_cast<Screen *>(widget))
            removed.append(screen);
    }
    transition(from, topScreen(), false, animated, removed);
}

void NavigationController::transition(Screen *from, Screen *to, bool forward, bool animated,
                                      QList<Screen *> removed)
{
    // Children hear of appearance changes only while this stack is itself on screen.
    const bool live = isOnScreen();
    // There is no slide off screen, while hidden, or with no previous screen, as on the first
    // push.
    animated = animated && live && from && isVisible();
    QLabel *shot = nullptr;
    if (animated) {
        shot = new QLabel(m_stack);
        // A picture of the leaving screen slides in its place, since the real widget is already
        // swapped out or removed.
        shot->setPixmap(from->grab());
        shot->setGeometry(m_stack->rect());
    }
    m_stack->setCurrentWidget(to);
    updateBar();
    updateTabBar();
    if (live) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }

    QPointer<Screen> leaving = from;
    QPointer<Screen> arriving = to;
    // QPointer copies let the closure skip screens destroyed before it runs.
    QList<QPointer<Screen>> dropped(removed.cbegin(), removed.cend());
    m_finish = [this, live, shot, leaving, arriving, dropped] {
        delete shot;
        // An interrupted slide can leave the screen offset, so this puts it back to fill the
        // stack.
        if (arriving)
            arriving->setGeometry(m_stack->rect());
        if (live) {
            if (leaving)
                leaving->endAppearanceTransition();
            if (arriving)
                arriving->endAppearanceTransition();
        }
        for (const QPointer<Screen> &screen : dropped) {
            if (screen)
                screen->deleteLater();
        }
    };
    if (!animated) {
        finishTransition();
        return;
    }

    // Activating the layout now gives the widgets their final sizes before w is read.
    m_stack->layout()->activate();
    const int w = m_stack->width();
    auto *group = new QParallelAnimationGroup(this);
    shot->show();
    if (forward) {
        // The new screen slides in from the right over the old one, which drifts left.
        shot->stackUnder(to);
        // For example, with w 390 the picture drifts from x 0 to -130 while the new screen comes
        // from 390 to 0.
        group->addAnimation(slideAnimation(shot, {0, 0}, {-w / 3, 0}));
        group->addAnimation(slideAnimation(to, {w, 0}, {0, 0}));
    } else {
        // The leaving screen slides out to the right, uncovering the one below.
        shot->raise();
        group->addAnimation(slideAnimation(to, {-w / 3, 0}, {0, 0}));
        group->addAnimation(slideAnimation(shot, {0, 0}, {w, 0}));
    }
    m_animation = group;
    // The transition completes on whichever comes first: the animation ending, or the next push or
    // pop calling finishTransition.
    connect(group, &QAbstractAnimation::finished, this, &NavigationController::finishTransition);
    group->start();
}

void NavigationController::finishTransition()
{
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    // std::exchange clears m_finish before calling it, so a nested finishTransition finds nothing
    // left to run.
    if (auto finish = std::exchange(m_finish, {}))
        finish();
}

void NavigationController::updateBar()
{
    const QList<Screen *> screens = viewControllers();
    if (screens.isEmpty()) {
        m_bar->setItem(nullptr, {});
        return;
    }
    const Screen *top = screens.last();
    QString backTitle;
    if (screens.size() > 1 && !top->navigationItem()->hidesBackButton()) {
        const QString previous = screens.at(screens.size() - 2)->navigationItem()->title();
        // For example, a previous title of 20 characters is over 14 and shows as Back, as does an
        // empty one.
        backTitle = previous.isEmpty() || previous.size() > BackTitleMaxLength
                        ? tr("Back")
                        : previous;
    }
    m_bar->setItem(top->navigationItem(), backTitle);
}

void NavigationController::updateTabBar()
{
    TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    const Screen *selected = tabs->selectedScreen();
    // Only the controller of the selected tab, or one inside it, sets the tab bar.
    if (!selected || (selected != this && !selected->isAncestorOf(this)))
        return;
    // As on the phone, the bar stays hidden while any pushed screen that hides it is on the stack.
    const QList<Screen *> screens = viewControllers();
    bool hide = false;
    // Index 0, the root, is skipped, so its own hidesBottomBarWhenPushed never counts.
    for (qsizetype i = 1; i < screens.size(); ++i)
        hide = hide || screens.at(i)->hidesBottomBarWhenPushed();
    tabs->setTabBarHidden(hide);
}

bool NavigationController::isNavigationBarHidden() const
{
    return m_bar->isHidden();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated)
    m_bar->setHidden(hidden);
}

void NavigationController::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    // The tab bar state is applied again whenever the stack reappears, such as on returning to its
    // tab.
    updateTabBar();
}

} // namespace velloria
