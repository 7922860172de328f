#pragma once

class QColor;
class QPointF;
class QString;
class QTransform;

namespace velloria {

class StickerView;

// What the text options ask of the editor; every change but the moves and the inserted fields is
// recorded for undo.
class TextPropertiesDelegate {
public:
    virtual ~TextPropertiesDelegate() = default;
    virtual StickerView *selectedStickerView() const = 0;
    virtual void changeTextColor(const QColor &color) = 0;
    virtual void changeTextFont(const QString &name) = 0;
    virtual void changeTextOpacity(StickerView *sticker, float opacity) = 0;
    virtual void applyTransform(StickerView *sticker, const QTransform &transform) = 0;
    // Moves the selected element by `step` points, its rotation kept; not recorded.
    virtual void moveSelectedSticker(const QPointF &step) = 0;
    // Appends the guest field `{{name}}` to the selected text, after a space; as a text edit, it
    // refits the label and is kept with the card, and is not recorded.
    virtual void insertGuestField(const QString &name) = 0;
};

} // namespace velloria
