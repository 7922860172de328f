#pragma once

#include "ui/keyboard_notification_source.h"

namespace velloria {

// The keyboard as Qt's input method reports it: an on-screen keyboard (a tablet's, a touch
// screen's, Qt's virtual keyboard) sends a change whenever its rectangle or visibility changes;
// on a desktop without one nothing is sent. The input method gives no animation, so changes
// carry no duration and the avoider uses its own. Frames are upright screen coordinates.
class InputMethodKeyboardSource : public KeyboardNotificationSource {
    Q_OBJECT
public:
    explicit InputMethodKeyboardSource(QObject *parent = nullptr);

    QRectF screenGeometry() const override;
    int interfaceOrientation() const override { return 1; }
    bool isTablet() const override;

private:
    void keyboardChanged();
    // The keyboard's rectangle now, relative to the screen; below the screen while it is hidden.
    QRectF currentFrame() const;

    QRectF m_lastFrame;
};

} // namespace velloria
