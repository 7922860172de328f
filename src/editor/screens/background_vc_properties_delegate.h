#pragma once

#include <optional>

class QColor;

namespace velloria {

struct Picture;

// What the background options ask of the editor; each change is recorded for undo, except the
// clearing that follows a failed download (an absent picture).
class BackgroundVCPropertiesDelegate {
public:
    virtual ~BackgroundVCPropertiesDelegate() = default;
    virtual void changeBackgroundColor(const QColor &color) = 0;
    virtual void changeBackgroundPhoto(const Picture &picture) = 0;
    virtual void setBackgroundImage(const std::optional<Picture> &picture) = 0;
};

} // namespace velloria
