/*
 * Runs a screen's lifecycle and its presentations. Appearance is a four-state machine:
 * beginAppearanceTransition fires a will hook and moves to Appearing or Disappearing,
 * endAppearanceTransition fires the did hook, and both pass on to visibleChildScreens() after the
 * screen's own hook. present() builds a PresentationContainer on the window, links presenter and
 * presented through QPointers and starts the slide. dismissPresentation() reverses this, and the
 * container, with the screen inside, is deleted when the slide ends.
 */
#include "screen.h"

#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/presentation_container.h"
#include "platform/screens/tab_bar_controller.h"

#include <QPalette>

namespace velloria {

Screen::Screen(QWidget *parent) : QWidget(parent), m_navigationItem(new NavigationItem(this))
{
    // Every screen is drawn in the light style, whatever the desktop theme.
    setPalette(lightPalette());
    // Fills with the palette's Window colour, so a screen is not see-through over what lies
    // beneath.
    setAutoFillBackground(true);
}

Screen::~Screen()
{
    // Deleted while presented, without a dismissal: its overlay must not go on covering the window.
    if (m_container && !m_dismissing) {
        // Hidden at once, since deleteLater takes effect only on a later turn of the event loop.
        m_container->hide();
        m_container->deleteLater();
    }
}

QPalette Screen::lightPalette()
{
    // Button colour light grey and window white; the loop sets the other roles for the active and
    // inactive groups.
    QPalette palette(QColor(0xf2, 0xf2, 0xf7), Qt::white);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf2, 0xf2, 0xf7));
        palette.setColor(group, QPalette::Highlight, QColor(0x00, 0x7a, 0xff));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
        palette.setColor(group, QPalette::Link, QColor(0x00, 0x7a, 0xff));
        palette.setColor(group, QPalette::ToolTipBase, Qt::white);
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x8e, 0x8e, 0x93));
    return palette;
}

void Screen::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the hook, so a viewDidLoad that calls this again does not recurse.
    m_loaded = true;
    viewDidLoad();
}

void Screen::beginAppearanceTransition(bool appearing, bool animated)
{
    loadViewIfNeeded();
    const bool showing = m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
    // The same direction as now is ignored: an Appeared screen told to appear returns, while a
    // Disappearing one told to appear turns around.
    if (appearing == showing)
        return;
    m_appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Kept for the did hook, which endAppearanceTransition calls without the flag.
    m_lastTransitionAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (Screen *child : visibleChildScreens())
        child->beginAppearanceTransition(appearing, animated);
}

void Screen::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_lastTransitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_lastTransitionAnimated);
    } else {
        // With no transition under way, neither hooks nor children are touched.
        return;
    }
    for (Screen *child : visibleChildScreens())
        child->endAppearanceTransition();
}

void Screen::switchVisibleChild(Screen *from, Screen *to, const std::function<void()> &change)
{
    // Off screen the swap is made with no hooks.
    const bool live = isOnScreen();
    if (live) {
        if (from)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    change();
    if (live) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
}

bool Screen::isOnScreen() const
{
    return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
}

Screen *Screen::parentScreen() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<Screen *>(w))
            return screen;
    }
    return nullptr;
}

NavigationController *Screen::navigationController() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *navigation = qobject_cast<NavigationController *>(w))
            return navigation;
    }
    return nullptr;
}

TabBarController *Screen::tabBarController() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<TabBarController *>(w))
            return tabs;
    }
    return nullptr;
}

const Storyboard *Screen::storyboard() const
{
    if (m_storyboard)
        return m_storyboard;
    const Screen *parent = parentScreen();
    return parent ? parent->storyboard() : nullptr;
}

void Screen::setTabItem(const QString &title, const QIcon &icon)
{
    m_tabTitle = title;
    m_tabIcon = icon;
    emit tabItemChanged();
}

// The screen that fills the layer this one is drawn in: the window's root, or a presented screen.
Screen *Screen::outermostScreen() const
{
    // Walking up stops at a presentation container, so inside a presented screen the answer is
    // that screen, not the window's root.
    Screen *outer = const_cast<Screen *>(this);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<PresentationContainer *>(w))
            break;
        if (auto *screen = qobject_cast<Screen *>(w))
            outer = screen;
    }
    return outer;
}

Screen *Screen::presentedAncestor() const
{
    // Climbs through parent screens to the first one that lives in a container.
    for (const Screen *s = this; s; s = s->parentScreen()) {
        if (s->m_container)
            return const_cast<Screen *>(s);
    }
    return nullptr;
}

Screen *Screen::presentingScreen() const
{
    const Screen *presented = presentedAncestor();
    return presented ? presented->m_presenting.data() : nullptr;
}

void Screen::present(Screen *screen, PresentationStyle style, bool animated,
                     std::function<void()> completion)
{
    if (!screen)
        return;
    // Refuses itself, an already presented screen, or an ancestor, which would be moved into its
    // own overlay.
    if (screen == this || screen->m_container || screen->isAncestorOf(this)) {
        qWarning("Screen: cannot present a screen that is already shown");
        return;
    }
    if (m_presented) {
        qWarning("Screen: already presenting a screen; the new one is dropped");
        // Ownership was taken, so the dropped screen is deleted.
        screen->deleteLater();
        return;
    }
    screen->loadViewIfNeeded();
    QWidget *host = window();
    // No slide in a hidden window.
    animated = animated && host->isVisible();
    auto *container = new PresentationContainer(host, screen, style);
    m_presented = screen;
    screen->m_presenting = this;
    screen->m_container = container;
    if (style == PresentationStyle::FullScreen)
        screen->m_covered = outermostScreen();

    // Guarded, as either screen may be deleted before the slide ends.
    QPointer<Screen> presented = screen;
    QPointer<Screen> covered = screen->m_covered;
    if (covered)
        covered->beginAppearanceTransition(false, animated);
    // The covered screen hears will-disappear before the new one hears will-appear, and the did
    // hooks follow the same order.
    screen->beginAppearanceTransition(true, animated);
    container->slideIn(animated, [presented, covered, completion = std::move(completion)] {
        if (covered)
            covered->endAppearanceTransition();
        if (presented)
            presented->endAppearanceTransition();
        if (completion)
            completion();
    });
}

void Screen::dismiss(bool animated, std::function<void()> completion)
{
    // What this screen presents comes first; otherwise, the presented screen it sits in.
    Screen *target = m_presented ? m_presented.data() : presentedAncestor();
    if (target)
        dismissPresentation(target, animated, std::move(completion));
}

void Screen::dismissPresentation(Screen *presented, bool animated, std::function<void()> completion)
{
    if (presented->m_dismissing)
        return;
    // Set first and never cleared: repeated dismissals are ignored, and ~Screen leaves the
    // container to this path.
    presented->m_dismissing = true;
    // Whatever this screen presents goes first, at once, as it would be covered by the slide.
    if (presented->m_presented)
        dismissPresentation(presented->m_presented, false, {});

    QPointer<PresentationContainer> container = presented->m_container;
    if (!container)
        return;
    // A slide-in still running ends now, with its hooks and completion, before the slide-out
    // starts.
    container->finishSlide();
    animated = animated && container->isVisible();
    QPointer<Screen> screen = presented;
    QPointer<Screen> covered = presented->m_covered;
    QPointer<Screen> presenting = presented->m_presenting;
    presented->beginAppearanceTransition(false, animated);
    if (covered)
        covered->beginAppearanceTransition(true, animated);
    container->slideOut(animated, [=, completion = std::move(completion)] {
        if (screen)
            screen->endAppearanceTransition();
        if (covered)
            covered->endAppearanceTransition();
        // Cleared only if the presenter still points at this screen.
        if (presenting && presenting->m_presented == screen)
            presenting->m_presented = nullptr;
        if (container) {
            // Hiding now gives focus back through the container's hideEvent; deleting the
            // container deletes the screen inside.
            container->hide();
            container->deleteLater();
        }
        if (completion)
            completion();
    });
}

} // namespace velloria
