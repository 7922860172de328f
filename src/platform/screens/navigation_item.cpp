/*
 * Setters for a screen's bar content; each stores the value and emits changed(), the title and
 * back-button setters only when the value really changes.
 */
#include "navigation_item.h"

namespace velloria {

void NavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setLeftBarButtons(const QList<BarButton> &buttons)
{
    // Emits on every call, even with the same list, since BarButton has no equality to test.
    m_left = buttons;
    emit changed();
}

void NavigationItem::setRightBarButtons(const QList<BarButton> &buttons)
{
    m_right = buttons;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace velloria
