#pragma once

#include "export/export_format.h"

#include <QString>

#include <functional>

namespace velloria {

// One row of the export screen's chooser: the format or quality it stands for, whether it is drawn
// as the current choice, and what picking it does.
struct ExportModal {
    QString name{};
    QString desc{};
    bool isSelected = false;
    std::function<void()> selection{};
};

} // namespace velloria
