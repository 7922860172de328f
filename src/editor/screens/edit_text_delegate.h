#pragma once

class QString;

namespace velloria {

class StickerView;

// What the text editing screen needs of the screen that opened it. Held without ownership.
class EditTextDelegate {
public:
    virtual ~EditTextDelegate() = default;
    virtual StickerView *selectedStickerView() const = 0;
    // Sets the selected text element's words and refits it; nothing when no text is selected.
    virtual void updateSelectedText(const QString &text) = 0;
};

} // namespace velloria
