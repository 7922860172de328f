#pragma once

#include <QWidget>

#include <functional>

namespace velloria {

// A container that closes the keyboard when the person touches it outside a field: a touch that
// ends on it takes the focus from whichever of its views is editing.
class KeyboardDismissingView : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void()>;

    explicit KeyboardDismissingView(QWidget *parent = nullptr);

    // Called when a touch took the focus from a view.
    Block dismissingBlock;
    // Called at the end of every touch.
    Block touchEndedBlock;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Takes the focus from the views below `view` that have it; true when one had it.
    static bool resignFirstResponder(QWidget *view);
};

} // namespace velloria
