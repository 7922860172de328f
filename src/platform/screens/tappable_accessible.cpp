/*
 * Gives widgets that paint themselves an accessible role, name, description, state and press
 * action. The role comes from a PressHandler child attached by makePressable(), or else from the
 * class's AccessibleRole class info. Selection and "current" are kept as dynamic properties on the
 * widget: state() reads them, and setSelected() and setCurrent() announce changes to them. A press
 * is always queued, and it either runs the handler's function or emits the widget's tapped()
 * signal.
 */
#include "tappable_accessible.h"

#include <QLabel>
#include <QMetaObject>
#include <QMetaEnum>

namespace velloria {

namespace {

// Class info key under which a widget class names its role.
constexpr const char *RoleInfo = "AccessibleRole";
// Dynamic property that stays absent until setSelected() is first called; only its presence makes
// a widget report itself selectable.
constexpr const char *SelectedProperty = "accessibleSelected";
constexpr const char *CurrentProperty = "accessibleCurrent";

// For these roles a selected widget also reports itself checked.
bool isCheckable(QAccessible::Role role)
{
    return role == QAccessible::RadioButton || role == QAccessible::CheckBox;
}

// What a press does to a widget made pressable; a child of the widget, so it goes with it.
class PressHandler : public QObject {
public:
    PressHandler(QWidget *widget, QAccessible::Role role, std::function<void()> press)
        : QObject(widget), role(role), press(std::move(press))
    {
    }

    // Returns the first PressHandler among the direct children; a second makePressable() on the
    // same widget adds another handler that this never reaches.
    static PressHandler *of(const QObject *widget)
    {
        for (QObject *child : widget->children()) {
            if (auto *handler = dynamic_cast<PressHandler *>(child))
                return handler;
        }
        return nullptr;
    }

    const QAccessible::Role role;
    const std::function<void()> press;
};

QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    // findChildren() searches all descendants; labels with no text, or hidden relative to the
    // widget, are skipped.
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(widget))
            texts.append(label->text());
    }
    return texts;
}

} // namespace

TappableAccessible::TappableAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QAccessible::Role TappableAccessible::declaredRole(const QObject *object)
{
    if (const PressHandler *handler = PressHandler::of(object))
        return handler->role;
    const QMetaObject *meta = object->metaObject();
    // indexOfClassInfo() returns -1 when the key is absent, and -1 also falls below the offset.
    const int info = meta->indexOfClassInfo(RoleInfo);
    // Only the class that declares the role: a subclass may paint something else entirely.
    if (info < meta->classInfoOffset() || meta->indexOfSignal("tapped()") < 0)
        return QAccessible::NoRole;
    bool known = false;
    // The class info value is a Role enumerator name: "Button" gives QAccessible::Button, and an
    // unknown name gives NoRole.
    const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(
        meta->classInfo(info).value(), &known);
    return known ? QAccessible::Role(role) : QAccessible::NoRole;
}

void TappableAccessible::makePressable(QWidget *widget, QAccessible::Role role,
                                       std::function<void()> press)
{
    // The handler is parented to the widget, so it lives and dies with it.
    new PressHandler(widget, role, std::move(press));
    // An interface Qt made earlier (setting a name already asks for one) would be kept for good.
    QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(widget);
    if (earlier && !dynamic_cast<TappableAccessible *>(earlier))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
}

void TappableAccessible::setSelected(QWidget *widget, bool selected)
{
    const QVariant before = widget->property(SelectedProperty);
    widget->setProperty(SelectedProperty, selected);
    // The first call always announces, even with false, because no earlier value was stored.
    if (before.isValid() && before.toBool() == selected)
        return;
    QAccessible::State changed;
    // Both flags are marked as changed, since state() reports checked alongside selected for
    // checkable roles.
    changed.selected = true;
    changed.checked = true;
    announce(widget, changed, false);
}

void TappableAccessible::setCurrent(QWidget *widget, bool current)
{
    // An absent property reads as false, so a first call with false announces nothing.
    const bool was = widget->property(CurrentProperty).toBool();
    widget->setProperty(CurrentProperty, current);
    if (current == was)
        return;
    QAccessible::State changed;
    changed.focused = true;
    announce(widget, changed, current);
}

void TappableAccessible::announce(QObject *object, QAccessible::State changed, bool focus)
{
    // With no assistive technology listening, no event is built or sent.
    if (!QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent stateEvent(object, changed);
    QAccessible::updateAccessibility(&stateEvent);
    if (focus) {
        QAccessibleEvent focusEvent(object, QAccessible::Focus);
        QAccessible::updateAccessibility(&focusEvent);
    }
}

QString TappableAccessible::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name && kind != QAccessible::Description)
        return QAccessibleWidget::text(kind);
    // A row drawn as an icon, a title and a line under it is called by its title.
    QStringList texts = labelTexts(widget());
    // Example: with no accessible name and visible labels "Wi-Fi" and "Connected", the name is
    // "Wi-Fi" and the description is "Connected".
    QString name = widget()->accessibleName();
    if (name.isEmpty() && !texts.isEmpty())
        name = texts.takeFirst();
    // Texts equal to the name are dropped, so the description never repeats it.
    texts.removeAll(name);
    if (kind == QAccessible::Name)
        return name;
    const QString description = widget()->accessibleDescription();
    // An accessible description set on the widget replaces the label texts.
    return description.isEmpty() ? texts.join(QStringLiteral(", ")) : description;
}

QAccessible::State TappableAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A current item reports focus, although the strip keeps the real keyboard focus.
    if (widget()->property(CurrentProperty).toBool()) {
        state.focusable = true;
        state.focused = true;
    }
    const QVariant selected = widget()->property(SelectedProperty);
    // Only widgets that have been given setSelected() report that they are selectable.
    if (selected.isValid()) {
        state.selectable = true;
        state.selected = selected.toBool();
        state.checkable = isCheckable(role());
        state.checked = state.checkable && state.selected;
    }
    return state;
}

QStringList TappableAccessible::actionNames() const
{
    // The press action comes after whatever actions the base widget interface offers.
    return QAccessibleWidget::actionNames() << pressAction();
}

void TappableAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Later, as a click would: the tap may open a screen or a dialog, and the assistive
    // technology that asked must have its answer first.
    if (!widget()->isEnabled())
        return;
    // Both calls are queued on the widget, so Qt drops them if the widget is deleted before the
    // event loop reaches them.
    if (const PressHandler *handler = PressHandler::of(widget())) {
        QMetaObject::invokeMethod(
            widget(), [press = handler->press] { press(); }, Qt::QueuedConnection);
    } else {
        // The signal is emitted by name; declaredRole() requires tapped() for roles that a class
        // declares.
        QMetaObject::invokeMethod(widget(), "tapped", Qt::QueuedConnection);
    }
}

} // namespace velloria
