#pragma once

class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace velloria {

// The top row of a sheet that edits something: Cancel on the left, the bold centred title, and
// the button that keeps the edit on the right. The title label is a child of `parent`. Escape
// anywhere in `parent` presses Cancel, Ctrl+Enter the keeping button.
QHBoxLayout *sheetBar(const QString &title, QPushButton *cancel, QPushButton *keep,
                      QWidget *parent);

} // namespace velloria
