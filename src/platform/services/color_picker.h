#pragma once

#include <QColor>

#include <functional>

class QWidget;

namespace velloria {

// The platform's colour picker. It opens over a widget with a colour preselected and reports the
// first colour the person selects, then closes; a picker closed without a choice reports nothing.
class ColorPicker {
public:
    using Selected = std::function<void(const QColor &color)>;

    virtual ~ColorPicker() = default;
    // `selected` runs only while `over` lives.
    virtual void pickColor(QWidget *over, const QColor &initial, Selected selected) = 0;
};

} // namespace velloria
