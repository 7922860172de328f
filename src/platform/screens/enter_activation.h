#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;
class QWidget;

namespace velloria {

// Enter and Return on an item view's current item do what a click on it does. Qt's own
// "activated" signal also fires on a single click where the desktop activates that way, so a
// view wired to both "clicked" and "activated" would act twice; this acts on the keys only.
// The handler is kept by a filter object the view owns.
void activateOnEnter(QAbstractItemView *view, std::function<void(const QModelIndex &)> handler);

// Enter and Return press the focused button of `window`'s tree, as Space does, outside dialogs
// too (a dialog's own Enter goes to its default button, and is left to it).
void pressButtonsOnEnter(QWidget *window);

} // namespace velloria
