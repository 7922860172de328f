#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace velloria {

class KeyboardNotificationSource;

enum class KeyboardAvoidingMode {
    // Up by the keyboard's whole height.
    fullKeyboard = 0,
    // Up just far enough to clear the keyboard and the padding.
    justEnough = 1,
    // As justEnough, but the move starts late and runs for the matching part of the keyboard's
    // animation.
    justEnoughDelayed = 2,
};

// The one keyboard avoider of the app. A screen names the view that must stay visible while the
// on-screen keyboard is up (the avoiding view, usually the container of its input field); when
// the keyboard's frame changes, the avoider moves that view up, animated along with the keyboard,
// and back when the keyboard goes. A view in its parent's layout moves by the layout's bottom
// margin (the layout's constraint on it), so the layout gives it room; any other view is moved
// by its position. All state is the class's, lives for the whole process and is used on the GUI
// thread only.
class KeyboardAvoiding {
public:
    // (keyboard shown, animation options: the curve shifted left by 16 bits, duration in
    // seconds, offset in points).
    using AvoidingBlock =
        std::function<void(bool shown, unsigned options, double duration, double offset)>;

    KeyboardAvoiding() = delete;

    // The gap to keep between the avoiding view and the keyboard; read when an avoiding view is
    // set, so a change reaches the next avoiding view only.
    static double padding();
    static void setPadding(double padding);
    // The padding in force for the current avoiding view: `padding` as it was when that view was
    // set.
    static double avoidingViewPadding();
    // The view moves only while its gap to the keyboard is below this (or when the keyboard
    // shrank).
    static double avoidingThreshold();
    static void setAvoidingThreshold(double threshold);
    static KeyboardAvoidingMode keyboardAvoidingMode();
    static void setKeyboardAvoidingMode(KeyboardAvoidingMode mode);

    // The view that is moved, or null. Setting one drops any avoiding block, and moves the view at
    // once when the keyboard is already up. A view that is deleted is let go.
    static QWidget *avoidingView();
    static void setAvoidingView(QWidget *view);
    // As setAvoidingView, with `trigger` (when not null) the one view whose position decides how
    // far to move.
    static void setAvoidingView(QWidget *view, QWidget *trigger);
    // Told of every move, once per trigger view; with no trigger view it gets one of its own, a
    // plain view at the screen's corner.
    static void setAvoidingBlock(AvoidingBlock block);
    static void addTriggerView(QWidget *trigger);
    static void removeTriggerView(QWidget *trigger);
    static int triggerViewCount();
    // Forgets the trigger views, the avoiding view and the block.
    static void removeAll();

    static bool movesByConstraints();
    static bool keyboardOnScreen();
    // Moves started and not yet finished.
    static int runningAnimations();
    // Whether layouts are remembered to be put back when the keyboard goes.
    static bool hasChangedConstraints();

    // Where keyboard changes come from: the input method's source unless another is set first.
    // The avoider listens to one source at a time, and does not own it.
    static void setNotificationSource(KeyboardNotificationSource *source);
};

} // namespace velloria
