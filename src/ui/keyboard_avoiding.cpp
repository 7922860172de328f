/*
 * Moves a chosen widget clear of the on-screen keyboard, keeping every setting and all progress in
 * one process-wide State. Frame changes from a notification source reach keyboardWillChangeFrame,
 * which measures each trigger's gap to the keyboard, picks an offset by mode and calls moveView.
 * moveView either grows the parent layout's bottom margin or shifts the view by a translation kept
 * in widget properties, and moveViewBack undoes both when the keyboard goes. A per-object
 * generation number lets a newer animation take a layout or view over from an older one. The input
 * method's source is installed on first use unless one was set before.
 */
#include "keyboard_avoiding.h"

#include "ui/input_method_keyboard_source.h"
#include "ui/keyboard_notification_source.h"

#include <QApplication>
#include <QEasingCurve>
#include <QLayout>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace velloria {

namespace {

// A view whose position decides how far to move; a plain one stands at the screen's corner with
// no height, as the view the avoiding block gets when it has none.
struct Trigger {
    QPointer<QWidget> view;
    bool plain = false;
};

// A layout whose bottom margin was shifted: the margin before the first shift, and the margin
// it is to have now (the layout shows it once its animation gets there).
struct ChangedConstraint {
    QPointer<QLayout> layout;
    int originalConstant = 0;
    double constant = 0;
};

// Everything the avoider knows. lastKeyboardChange is replayed for a view set while the keyboard
// is up, lastAvoidDuration times the return in the delayed mode, and registered records that a
// source was chosen.
struct State {
    double padding = 0;
    double avoidingViewPadding = 0;
    double avoidingThreshold = 0;
    KeyboardAvoidingMode mode = KeyboardAvoidingMode::justEnough;
    QPointer<QWidget> avoidingView;
    KeyboardAvoiding::AvoidingBlock avoidingBlock;
    QList<Trigger> triggerViews;
    bool movesByConstraints = false;
    QList<ChangedConstraint> changedConstraints;
    std::optional<KeyboardChange> lastKeyboardChange;
    double lastAvoidDuration = 0;
    int runningAnimations = 0;
    bool keyboardOnScreen = false;
    bool registered = false;
    QPointer<KeyboardNotificationSource> source;
    QList<QMetaObject::Connection> connections;
};

// A function-local static, built on first use and kept until the process exits.
State &state()
{
    static State s;
    return s;
}

// Dynamic properties on the moved objects: which animation may move it now (a newer one takes
// over from an older, which still runs to its end and reports then), and a view's translation.
constexpr char MoveGeneration[] = "velloriaKeyboardMove";
// Both translations read as 0 when absent: Shown is where the view is drawn now, Target where the
// next animation takes it.
constexpr char ShownTranslation[] = "velloriaKeyboardShownTranslation";
constexpr char TargetTranslation[] = "velloriaKeyboardTargetTranslation";

// Added to the return so it ends just after the keyboard is gone: 0.25 s becomes 0.325 s.
constexpr double ReturnExtraSeconds = 0.075;
// Used when a change reports duration 0.
constexpr double DefaultDuration = 0.1;

// Reads the curve from bits 16 and up, as keyboardWillChangeFrame packs it: curve 2 arrives as
// 0x20000 and gives OutQuad, and any curve above 3, such as 7, takes the default.
QEasingCurve easingFor(unsigned options)
{
    switch (options >> 16) {
    case 0:
        return QEasingCurve::InOutQuad;
    case 1:
        return QEasingCurve::InQuad;
    case 2:
        return QEasingCurve::OutQuad;
    case 3:
        return QEasingCurve::Linear;
    default:
        // The keyboard's own curve: fast, then settling.
        return QEasingCurve::OutCubic;
    }
}

// A missing property reads as 0, so the first move of an object gets 1 and each later one gets one
// more; steps holding an older number stop moving it.
int takeGeneration(QObject *target)
{
    const int generation = target->property(MoveGeneration).toInt() + 1;
    target->setProperty(MoveGeneration, generation);
    return generation;
}

// Runs `step` with the progress from 0 to 1 over `duration` seconds after `delay`, then
// `completion`, which also runs when the animation is cut short or its owner goes.
void animate(QObject *owner, double duration, double delay, unsigned options,
             std::function<void(qreal)> step, std::function<void()> completion)
{
    // Parented to owner, so deleting the owner deletes the group and still runs the completion
    // through destroyed.
    auto *group = new QSequentialAnimationGroup(owner);
    // Rounded to whole milliseconds: 0.2083 s pauses 208 ms.
    if (delay > 0)
        group->addPause(int(std::lround(delay * 1000)));
    auto *move = new QVariantAnimation;
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    move->setDuration(int(std::lround(std::max(duration, 0.0) * 1000)));
    move->setEasingCurve(easingFor(options));
    QObject::connect(move, &QVariantAnimation::valueChanged, move,
                     [step = std::move(step)](const QVariant &value) { step(value.toReal()); });
    group->addAnimation(move);
    // Both connections share one slot, emptied before the call. A group deleted after finishing
    // emits finished and then destroyed, yet the completion runs once.
    auto pending = std::make_shared<std::function<void()>>(std::move(completion));
    const auto finish = [pending] {
        if (*pending)
            std::exchange(*pending, std::function<void()>())();
    };
    QObject::connect(group, &QAbstractAnimation::finished, finish);
    QObject::connect(group, &QObject::destroyed, finish);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Moves the layouts' bottom margins from where they are to their entries' constants.
void animateLayouts(QWidget *owner, const QList<ChangedConstraint> &entries, double duration,
                    double delay, unsigned options, std::function<void()> completion)
{
    struct Path {
        QPointer<QLayout> layout;
        int generation;
        int from;
        double to;
    };
    // Start margins are read now, so a move that takes over mid-flight starts where the layout
    // stands.
    QList<Path> paths;
    for (const ChangedConstraint &entry : entries) {
        // Deleted layouts are dropped, and each kept one gets a fresh generation.
        if (entry.layout)
            paths.append({entry.layout, takeGeneration(entry.layout), entry.layout->contentsMargins().bottom(),
                          entry.constant});
    }
    animate(
        owner, duration, delay, options,
        [paths](qreal progress) {
            for (const Path &path : paths) {
                if (!path.layout || path.layout->property(MoveGeneration).toInt() != path.generation)
                    continue;
                QMargins margins = path.layout->contentsMargins();
                // A margin going from 20 to 320 shows 170 at progress 0.5.
                margins.setBottom(int(std::lround(path.from + (path.to - path.from) * progress)));
                path.layout->setContentsMargins(margins);
                // Applies the margin now rather than at the next layout pass, so each frame shows
                // the step.
                path.layout->activate();
            }
        },
        std::move(completion));
}

// Moves the view from the translation it shows to its target translation.
void animateTranslation(QWidget *view, double duration, double delay, unsigned options,
                        std::function<void()> completion)
{
    const int generation = takeGeneration(view);
    const double from = view->property(ShownTranslation).toDouble();
    const double to = view->property(TargetTranslation).toDouble();
    const QPointer<QWidget> target(view);
    animate(
        view, duration, delay, options,
        [target, generation, from, to](qreal progress) {
            if (!target || target->property(MoveGeneration).toInt() != generation)
                return;
            const double shown = target->property(ShownTranslation).toDouble();
            const double next = from + (to - from) * progress;
            // The untranslated position is recovered from the current one: y 500 showing -100
            // gives base 600, and a next value of -150 puts the view at 450.
            const int baseY = target->y() - int(std::lround(shown));
            target->move(target->x(), baseY + int(std::lround(next)));
            target->setProperty(ShownTranslation, next);
        },
        std::move(completion));
}

// Ends editing in the app's window (the active one, else the first shown), which takes the
// keyboard away.
void endEditingInFirstWindow()
{
    QWidget *window = QApplication::activeWindow();
    if (!window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto shown = std::find_if(windows.begin(), windows.end(), [](const QWidget *w) {
            return w->isWindow() && w->isVisible();
        });
        window = shown == windows.end() ? nullptr : *shown;
    }
    // With no window or no focused widget, nothing happens.
    if (QWidget *focus = window ? window->focusWidget() : nullptr)
        focus->clearFocus();
}

void registerObservers()
{
    State &s = state();
    // setNotificationSource marks registered even when given null, so the default source is never
    // installed over a choice.
    if (!s.registered)
        KeyboardAvoiding::setNotificationSource(new InputMethodKeyboardSource(qApp));
}

// Shifts the parent layout's bottom margin (the view's constraint) by the offset, remembering
// the margin it had first.
void shiftConstraint(QLayout *layout, double offset)
{
    State &s = state();
    auto entry = std::find_if(s.changedConstraints.begin(), s.changedConstraints.end(),
                              [layout](const ChangedConstraint &c) { return c.layout == layout; });
    // The first shift records the layout's margin as its original. Later shifts add onto the same
    // entry: a margin of 20 shifted by -300 and then +50 ends at 270.
    if (entry == s.changedConstraints.end()) {
        const int bottom = layout->contentsMargins().bottom();
        s.changedConstraints.append({layout, bottom, double(bottom)});
        entry = std::prev(s.changedConstraints.end());
    }
    // Upward offsets are negative, so subtracting grows the margin and lifts the view.
    entry->constant -= offset;
}

void moveView(double offset, double duration, double delay, unsigned options)
{
    State &s = state();
    QWidget *view = s.avoidingView;
    QWidget *parent = view ? view->parentWidget() : nullptr;
    if (!parent)
        return;
    const auto done = [] { --state().runningAnimations; };
    ++s.runningAnimations;
    // The parent must still have a layout now. Every remembered layout is animated, not only this
    // one.
    if (s.movesByConstraints && parent->layout()) {
        shiftConstraint(parent->layout(), offset);
        animateLayouts(parent, s.changedConstraints, duration, delay, options, done);
        return;
    }
    // Offsets add up on the target: two moves of -60 leave -120.
    view->setProperty(TargetTranslation, view->property(TargetTranslation).toDouble() + offset);
    animateTranslation(view, duration, delay, options, done);
}

void moveViewBack(double duration, unsigned options)
{
    State &s = state();
    QWidget *view = s.avoidingView;
    QWidget *parent = view ? view->parentWidget() : nullptr;
    if (!parent)
        return;
    // The return is not counted. Remembered layouts are dropped only when no forward move is
    // running, so a keyboard shown again mid-return keeps the originals.
    const auto done = [] {
        State &s = state();
        if (s.runningAnimations <= 0)
            s.changedConstraints.clear();
    };
    if (s.movesByConstraints) {
        for (ChangedConstraint &entry : s.changedConstraints)
            entry.constant = entry.originalConstant;
        animateLayouts(parent, s.changedConstraints, duration, 0, options, done);
        return;
    }
    view->setProperty(TargetTranslation, 0.0);
    animateTranslation(view, duration, 0, options, done);
}

// How far the trigger's bottom stands above the keyboard's top (negative: how far it is covered).
double gapToKeyboard(const Trigger &trigger, const QRectF &end, const QRectF &screen,
                     int orientation)
{
    // A plain trigger keeps top and height 0, standing at the screen's corner.
    double top = 0;
    double height = 0;
    if (trigger.view) {
        top = trigger.view->mapToGlobal(QPointF(0, 0)).y() - screen.top();
        height = trigger.view->height();
    }
    // Orientations 1 and 4 compare with the keyboard's top, 2 and 3 with the screen's height less
    // the keyboard's, and any other value gives 0. Example for 1: keyboard top 500 and a trigger
    // at 400 with height 150 give -50.
    switch (orientation) {
    case 2:
    case 3:
        return screen.height() - end.height() - (top + height);
    case 1:
    case 4:
        return end.y() - (top + height);
    default:
        return 0;
    }
}

void keyboardWillChangeFrame(const KeyboardChange &change)
{
    State &s = state();
    if (!s.source)
        return;
    const QRectF end = change.endFrame;
    QRectF begin = change.beginFrame;
    // Begin is made at least as tall as end, so the shrink below is never negative. Going from 300
    // to 250 high shrinks by 50; growing shrinks by 0.
    begin.setHeight(std::max(begin.height(), end.height()));
    const int orientation = s.source->interfaceOrientation();
    const QRectF screen = s.source->screenGeometry();
    const double screenWidth = screen.width();
    const double screenHeight = screen.height();

    // A split or undocked tablet keyboard leaves nothing to avoid.
    if (end.height() == 0 && s.source->isTablet()) {
        const bool landscape = orientation == 3 || orientation == 4;
        if (landscape ? begin.x() + begin.width() == screenWidth
                      : begin.y() + begin.height() == screenHeight)
            return;
    }

    // On screen only when the frame is non-empty and touches the screen's top or bottom edge.
    const bool visible =
        !end.isEmpty() && (end.y() == 0 || end.y() + end.height() == screenHeight);
    if (visible)
        s.lastKeyboardChange = change;
    double keyboardDuration = change.duration == 0 ? DefaultDuration : change.duration;
    const unsigned options = unsigned(change.curve) << 16;

    if (visible) {
        s.runningAnimations = 0;
        // A copy, so the block may change the trigger list without disturbing the loop.
        const QList<Trigger> triggers = s.triggerViews;
        for (const Trigger &trigger : triggers) {
            if (!trigger.plain && !trigger.view)
                continue;
            const double shrink = begin.height() > 0 ? begin.height() - end.height() : 0;
            // When the keyboard shrank, the positive shrink stands in for the gap, so in
            // justEnough a shrink of 50 moves the view down 50.
            const double gap =
                shrink != 0 ? shrink : gapToKeyboard(trigger, end, screen, orientation);
            // The keyboard's full size, negative: its height in orientations 1 and 2, its width
            // otherwise.
            double offset = orientation == 1 || orientation == 2 ? -end.height() : -end.width();
            double duration = keyboardDuration;
            double delay = 0;
            if (gap < s.avoidingThreshold || shrink != 0) {
                // Capped at the keyboard's size: gap -50 against -300 gives -50, and gap -400
                // gives -300.
                const double m = std::max(offset, gap);
                switch (s.mode) {
                case KeyboardAvoidingMode::justEnoughDelayed: {
                    // m -50 over offset -300 with a 0.25 s keyboard gives 0.0417 s of movement
                    // after a 0.2083 s delay, so view and keyboard arrive together.
                    const double part = m / offset * keyboardDuration;
                    s.lastAvoidDuration = part;
                    offset = m - s.avoidingViewPadding;
                    delay = keyboardDuration - part;
                    duration = part;
                    break;
                }
                case KeyboardAvoidingMode::justEnough:
                    // Gap -50 with padding 10 gives -60. The padding is not taken off when the
                    // keyboard shrank.
                    offset = m - (shrink != 0 ? 0 : s.avoidingViewPadding);
                    break;
                case KeyboardAvoidingMode::fullKeyboard:
                    s.lastAvoidDuration = keyboardDuration;
                    break;
                }
                // Each qualifying trigger starts its own move, and the moves add up.
                moveView(offset, duration, delay, options);
            }
            // Called for every trigger, moved or not; when no move was needed, the offset is still
            // the keyboard's full size.
            if (s.avoidingBlock)
                s.avoidingBlock(true, options, duration, offset);
        }
    } else if (s.keyboardOnScreen) {
        // The return takes as long as the delayed move did.
        if (s.mode == KeyboardAvoidingMode::justEnoughDelayed)
            keyboardDuration = s.lastAvoidDuration;
        moveViewBack(keyboardDuration + ReturnExtraSeconds, options);
        if (s.avoidingBlock)
            s.avoidingBlock(false, options, keyboardDuration + ReturnExtraSeconds, 0);
    }
    // Set from this end frame after handling; the next non-visible change moves back only if this
    // frame overlapped the screen.
    s.keyboardOnScreen = end.intersects(QRectF(0, 0, screenWidth, screenHeight));
}

} // namespace

double KeyboardAvoiding::padding()
{
    return state().padding;
}

double KeyboardAvoiding::avoidingViewPadding()
{
    return state().avoidingViewPadding;
}

void KeyboardAvoiding::setPadding(double padding)
{
    state().padding = padding;
}

double KeyboardAvoiding::avoidingThreshold()
{
    return state().avoidingThreshold;
}

void KeyboardAvoiding::setAvoidingThreshold(double threshold)
{
    state().avoidingThreshold = threshold;
}

KeyboardAvoidingMode KeyboardAvoiding::keyboardAvoidingMode()
{
    return state().mode;
}

void KeyboardAvoiding::setKeyboardAvoidingMode(KeyboardAvoidingMode mode)
{
    state().mode = mode;
}

QWidget *KeyboardAvoiding::avoidingView()
{
    return state().avoidingView;
}

void KeyboardAvoiding::setAvoidingView(QWidget *view)
{
    setAvoidingView(view, view);
}

void KeyboardAvoiding::setAvoidingView(QWidget *view, QWidget *trigger)
{
    registerObservers();
    State &s = state();
    s.avoidingView = view;
    // Decided once here for the life of this avoiding view.
    s.movesByConstraints = view && view->parentWidget() && view->parentWidget()->layout();
    s.triggerViews.clear();
    if (trigger)
        s.triggerViews.append({trigger, false});
    // A snapshot: a later setPadding does not reach this view.
    s.avoidingViewPadding = s.padding;
    s.avoidingBlock = nullptr;
    // A view set while the keyboard is up moves at once.
    if (view && s.keyboardOnScreen && s.lastKeyboardChange)
        keyboardWillChangeFrame(*s.lastKeyboardChange);
}

void KeyboardAvoiding::setAvoidingBlock(AvoidingBlock block)
{
    registerObservers();
    State &s = state();
    s.avoidingBlock = std::move(block);
    // Only when no trigger exists, so the block still runs once per change.
    if (s.avoidingBlock && s.triggerViews.isEmpty())
        s.triggerViews.append({nullptr, true});
}

void KeyboardAvoiding::addTriggerView(QWidget *trigger)
{
    state().triggerViews.append({trigger, false});
}

void KeyboardAvoiding::removeTriggerView(QWidget *trigger)
{
    QList<Trigger> &triggers = state().triggerViews;
    const auto found = std::find_if(triggers.begin(), triggers.end(), [trigger](const Trigger &t) {
        // Never the plain trigger, and only the first matching view.
        return !t.plain && t.view == trigger;
    });
    if (found != triggers.end())
        triggers.erase(found);
}

int KeyboardAvoiding::triggerViewCount()
{
    return int(state().triggerViews.size());
}

void KeyboardAvoiding::removeAll()
{
    state().triggerViews.clear();
    // Through registerObservers, this also installs the default source when none was chosen.
    setAvoidingView(nullptr, nullptr);
    state().avoidingBlock = nullptr;
}

bool KeyboardAvoiding::movesByConstraints()
{
    return state().movesByConstraints;
}

bool KeyboardAvoiding::keyboardOnScreen()
{
    return state().keyboardOnScreen;
}

int KeyboardAvoiding::runningAnimations()
{
    return state().runningAnimations;
}

bool KeyboardAvoiding::hasChangedConstraints()
{
    return !state().changedConstraints.isEmpty();
}

void KeyboardAvoiding::setNotificationSource(KeyboardNotificationSource *source)
{
    State &s = state();
    // Only one source drives the avoider at a time.
    for (const QMetaObject::Connection &connection : std::as_const(s.connections))
        QObject::disconnect(connection);
    s.connections.clear();
    s.registered = true;
    s.source = source;
    if (!source)
        return;
    // The source is the context, so both connections end when it is destroyed.
    s.connections.append(QObject::connect(source,
                                          &KeyboardNotificationSource::keyboardWillChangeFrame,
                                          source, &keyboardWillChangeFrame));
    s.connections.append(QObject::connect(source, &KeyboardNotificationSource::didEnterBackground,
                                          source, &endEditingInFirstWindow));
}

} // namespace velloria
