#pragma once

#include "platform/services/color_picker.h"

namespace velloria {

// The colour picker as a window-modal colour dialog: its accepted colour is the selection, so the
// first pick closes it.
class DialogColorPicker : public ColorPicker {
public:
    void pickColor(QWidget *over, const QColor &initial, Selected selected) override;
};

} // namespace velloria
