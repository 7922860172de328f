#pragma once

#include <QString>

#include <functional>

namespace velloria {

// One entry of an option strip: its label, the name of its icon and what a tap on it does.
struct EditorOptions {
    QString name;
    QString image;
    std::function<void()> selection;
};

} // namespace velloria
