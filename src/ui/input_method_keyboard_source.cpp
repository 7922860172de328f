/*
 * Reports the on-screen keyboard from Qt's input method as frames in screen coordinates. Changes
 * to the keyboard rectangle and to its visibility both call keyboardChanged. keyboardChanged
 * computes the current frame and, only when it differs from the last one reported, emits a change
 * from the old frame to the new one before recording it. The application becoming hidden or
 * suspended is passed on as didEnterBackground.
 */
#include "input_method_keyboard_source.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QInputMethod>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace velloria {

namespace {

QScreen *keyboardScreen()
{
    // The focus window's screen is used, or else the primary screen; there is no screen only when
    // the application has none.
    if (QWindow *window = QGuiApplication::focusWindow())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

InputMethodKeyboardSource::InputMethodKeyboardSource(QObject *parent)
    : KeyboardNotificationSource(parent)
{
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this,
            &InputMethodKeyboardSource::keyboardChanged);
    connect(inputMethod, &QInputMethod::visibleChanged, this,
            &InputMethodKeyboardSource::keyboardChanged);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                    emit didEnterBackground();
            });
    m_lastFrame = currentFrame();
}

QRectF InputMethodKeyboardSource::screenGeometry() const
{
    const QScreen *screen = keyboardScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

bool InputMethodKeyboardSource::isTablet() const
{
    const QList<const QInputDevice *> devices = QInputDevice::devices();
    // A single touch screen among the input devices is enough to count as a tablet.
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice *device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

QRectF InputMethodKeyboardSource::currentFrame() const
{
    const QRectF screen = screenGeometry();
    const QInputMethod *inputMethod = QGuiApplication::inputMethod();
    QRectF frame = inputMethod->keyboardRectangle();
    // The rectangle is in the focus window's coordinates.
    if (const QWindow *window = QGuiApplication::focusWindow())
        frame.moveTopLeft(window->mapToGlobal(frame.topLeft()) - screen.topLeft());
    if (inputMethod->isVisible() && !frame.isEmpty())
        return frame;
    // Hidden: the keyboard's last size, just below the screen, so the change reads as a docked
    // keyboard leaving rather than as a split one.
    const QRectF last = m_lastFrame.isEmpty() ? frame : m_lastFrame;
    return QRectF(last.x(), screen.height(), last.width(), last.height());
}

void InputMethodKeyboardSource::keyboardChanged()
{
    const QRectF frame = currentFrame();
    // Both connected signals can fire for one change; the second one finds the same frame and
    // sends nothing.
    if (frame == m_lastFrame)
        return;
    // Emitted before m_lastFrame moves on, so the change carries both the old frame and the new
    // one.
    emit keyboardWillChangeFrame(KeyboardChange{m_lastFrame, frame, 0, 0});
    m_lastFrame = frame;
}

} // namespace velloria
