/*
 * On release, lets the base class handle the event first. Then it searches its descendants depth
 * first for widgets holding their window's focus and clears it, calling dismissingBlock only when
 * one was found and touchEndedBlock every time.
 */
#include "keyboard_dismissing_view.h"

namespace velloria {

KeyboardDismissingView::KeyboardDismissingView(QWidget *parent) : QWidget(parent) {}

void KeyboardDismissingView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (resignFirstResponder(this) && dismissingBlock)
        dismissingBlock();
    if (touchEndedBlock)
        touchEndedBlock();
}

bool KeyboardDismissingView::resignFirstResponder(QWidget *view)
{
    bool found = false;
    const QObjectList children = view->children();
    for (QObject *child : children) {
        auto *subview = qobject_cast<QWidget *>(child);
        if (!subview)
            continue;
        // The first responder: the view its window's keyboard input goes to.
        if (subview->window()->focusWidget() == subview) {
            subview->clearFocus();
            found = true;
        } else if (resignFirstResponder(subview)) {
            found = true;
        }
    }
    return found;
}

} // namespace velloria
