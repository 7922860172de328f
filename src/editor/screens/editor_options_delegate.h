#pragma once

namespace velloria {

// What the options bar asks of the editor.
class EditorOptionsDelegate {
public:
    virtual ~EditorOptionsDelegate() = default;
    virtual void addText() = 0;
    virtual void openGallery() = 0;
    // Shows the background options (the bar's third entry).
    virtual void showBackgroundOptions() = 0;
};

} // namespace velloria
