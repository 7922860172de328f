#pragma once

#include <QString>

namespace velloria {

// One wish occasion of the wish screen. The occasion sentence is `lead`, the person's text, then
// `tail`.
struct Categories {
    QString title{};
    QString message{};
    // The picture's name among the app's images.
    QString iconName{};
    QString lead{};
    QString tail{};
};

} // namespace velloria
