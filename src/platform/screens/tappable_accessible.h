#pragma once

#include <QAccessibleWidget>

#include <functional>

namespace velloria {

// What a screen reader sees of a widget we paint ourselves and that takes taps: a role, the
// widget's accessible name (else the text of its first label, the other labels' texts being the
// description), a "press" action that taps it, and "selected" while setSelected() says so.
// A class declares its role with Q_CLASSINFO("AccessibleRole", "<QAccessible::Role>") and a
// tapped() signal, which the press emits; any other widget is made pressable with a handler.
class TappableAccessible : public QAccessibleWidget {
public:
    TappableAccessible(QWidget *widget, QAccessible::Role role);

    // The role `object`'s own class declares, or the one it was made pressable with; NoRole when
    // it has neither, or declares a role but has no tapped() signal to press.
    static QAccessible::Role declaredRole(const QObject *object);
    // Gives `widget` `role` and a press action that runs `press` (later, as a click would).
    static void makePressable(QWidget *widget, QAccessible::Role role, std::function<void()> press);
    // Marks `widget` chosen or not and tells assistive technologies when that changes.
    static void setSelected(QWidget *widget, bool selected);
    // Marks `widget` as the current item of a strip that has keyboard focus while keeping the
    // focus itself (arrows move the current item): a screen reader follows it as it would focus.
    static void setCurrent(QWidget *widget, bool current);
    // Tells assistive technologies, when they listen, that `changed` changed on `object`, and
    // with `focus` that a screen reader should follow it there.
    static void announce(QObject *object, QAccessible::State changed, bool focus);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};

} // namespace velloria
