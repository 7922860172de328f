#pragma once

#include <QString>

#include <functional>

namespace velloria {

// One category of the writer screen: what its cell shows and the instruction prefix the prompt
// screen puts before the person's text.
struct AiWriterCategories {
    // Shown in the cell, and the prompt screen's heading.
    QString title{};
    // The one-line description under the title.
    QString message{};
    // The picture's name among the app's images; the title for every category.
    QString iconName{};
    // Put before the person's text as it is, with no separator added.
    QString prompt{};
    // Set by the screen that lists the category: opens the prompt screen.
    std::function<void()> selectionCallBack{};
};

} // namespace velloria
