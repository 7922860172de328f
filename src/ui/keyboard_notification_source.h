#pragma once

#include <QObject>
#include <QRectF>

namespace velloria {

// One change of the on-screen keyboard's frame: where it was and where it goes, in coordinates
// of the screen (its top-left corner is 0, 0), and how it moves there. A keyboard that hides
// ends off the screen.
struct KeyboardChange {
    QRectF beginFrame{};
    QRectF endFrame{};
    // The animation curve: 0 ease in and out, 1 ease in, 2 ease out, 3 linear, 7 the keyboard's.
    int curve = 0;
    // Seconds; 0 when the source does not know.
    double duration = 0;
};

// Where the keyboard avoider hears about the keyboard and the screen it sits on. The app's source
// is the input method's; tests drive the avoider with synthetic frames through their own.
class KeyboardNotificationSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The screen's rectangle in global coordinates; keyboard frames are relative to its corner.
    virtual QRectF screenGeometry() const = 0;
    // 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left, as the frames are
    // given: frames in the screen's own upright coordinates are portrait.
    virtual int interfaceOrientation() const = 0;
    // Whether the device is a tablet, whose keyboard can be split or undocked.
    virtual bool isTablet() const = 0;

signals:
    void keyboardWillChangeFrame(const KeyboardChange &change);
    // The application went to the background (hidden or suspended).
    void didEnterBackground();
};

} // namespace velloria
