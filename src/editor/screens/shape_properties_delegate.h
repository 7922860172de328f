#pragma once

class QColor;
class QPointF;
class QTransform;

namespace velloria {

class StickerView;
class UndoManager;

// What the shape options ask of the editor.
class ShapePropertiesDelegate {
public:
    virtual ~ShapePropertiesDelegate() = default;
    virtual StickerView *selectedStickerView() const = 0;
    virtual void changeShapeColor(const QColor &color) = 0;
    virtual void changeShapeOpacity(float opacity) = 0;
    virtual void applyTransform(StickerView *sticker, const QTransform &transform) = 0;
    virtual UndoManager *undoManagerDH() const = 0;
    virtual void updateUndoRedoButtons() = 0;
    // Sets the transform without recording or announcing it; the caller records its own step.
    virtual void setStickerTransform(StickerView *sticker, const QTransform &transform) = 0;
    // Moves the selected element by `step` points, its rotation kept; not recorded.
    virtual void moveSelectedSticker(const QPointF &step) = 0;
};

} // namespace velloria
