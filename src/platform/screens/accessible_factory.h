#pragma once

class QObject;
class QAccessibleInterface;
class QString;

namespace velloria {

// Gives the widgets we paint ourselves a role, a name and actions for assistive technologies:
// the tab bar as a list of page tabs, and every widget whose class declares an accessible role
// (see TappableAccessible). Installing it twice is harmless.
void installAccessibleFactory();

// The factory itself, for tests that look at one widget.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object);

} // namespace velloria
