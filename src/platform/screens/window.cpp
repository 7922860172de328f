/*
 * Sets up the top-level window and swaps its single root widget in a vertical layout. A root that
 * is a Screen is told when it disappears or appears.
 */
#include "window.h"

#include "platform/screens/enter_activation.h"
#include "platform/screens/focus_follower.h"
#include "platform/screens/screen.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace velloria {

Window::Window(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Velloria"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velloria.svg")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resize(430, 900);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        // On short screens the height becomes the available height less 40, but at least 600: an
        // available 768 gives 728, and 620 gives 600.
        if (available.height() < 900)
            resize(430, qMax(600, available.height() - 40));
    }
    setMinimumSize(320, 560);

    // The desktop's usual way to close the app from the keyboard.
    auto *quit = new QShortcut(QKeySequence::Quit, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    m_focusFollower = new FocusFollower(this);
    pressButtonsOnEnter(this);
}

void Window::setRootWidget(QWidget *root)
{
    if (m_root == root)
        return;
    // Appearance calls are made only while the window is shown; the root of a hidden window hears
    // of it at makeKeyAndVisible().
    if (m_rootScreen && isVisible()) {
        m_rootScreen->beginAppearanceTransition(false, false);
        m_rootScreen->endAppearanceTransition();
    }
    // A root that is a plain widget leaves m_rootScreen null.
    m_rootScreen = qobject_cast<Screen *>(root);
    if (m_root) {
        layout()->removeWidget(m_root);
        // The old root is deleted by the event loop, not here.
        m_root->deleteLater();
    }
    m_root = root;
    if (m_root) {
        m_root->setParent(this);
        layout()->addWidget(m_root);
        // Screens presented over the window stay above whatever becomes the root.
        m_root->lower();
        m_root->show();
    }
    if (m_rootScreen && isVisible()) {
        m_rootScreen->beginAppearanceTransition(true, false);
        m_rootScreen->endAppearanceTransition();
    }
}

void Window::setRootScreen(Screen *root)
{
    setRootWidget(root);
}

void Window::makeKeyAndVisible()
{
    show();
    raise();
    activateWindow();
    // The root is notified each time this is called, whether or not the window was already
    // visible.
    if (m_rootScreen) {
        m_rootScreen->beginAppearanceTransition(true, false);
        m_rootScreen->endAppearanceTransition();
    }
}

} // namespace velloria
