// EditorVC's recorded operations. Each registers, on undoManagerDH, a step that runs the same
// operation with the value in place before the change, on the element it changed (kept alive by
// its record even once the element is deleted), so running the step records its opposite.

#include "editor_vc.h"

#include "editor/custom_image_view.h"
#include "editor/custom_label.h"
#include "platform/undo_manager.h"

namespace velloria {

// Does nothing when the sticker has no element id.
void EditorVC::applyTransform(StickerView *sticker, const QTransform &transform)
{
    if (const std::optional<quint64> id = elementId(sticker))
        transformElement(*id, transform);
}

// The old value is read and its step is registered before the change. Running that step calls this
// method again with the old value, which registers the opposite step. An unknown id returns before
// registering, so no empty step is recorded.
void EditorVC::transformElement(quint64 id, const QTransform &transform)
{
    CardElement *element = mutableRecord(id);
    if (!element)
        return;
    // Unlike the colour and shape setters, this one also calls postUpdateValues.
    const QTransform old = element->transform;
    m_undoManagerDH->registerUndo(this, [this, id, old] { transformElement(id, old); });
    element->transform = transform;
    refreshElement(id);
    postUpdateValues();
    updateUndoRedoButtons();
}

void EditorVC::changeTextColor(const QColor &color)
{
    if (const std::optional<quint64> id = selectedId(CustomLabel::Type))
        setTextColor(*id, color);
}

void EditorVC::setTextColor(quint64 id, const QColor &color)
{
    CardElement *element = mutableRecord(id);
    // A text with no colour set is left alone, and no step is recorded for it.
    if (!element || element->kind != CardElement::Kind::Text || !element->textColor)
        return;
    const QColor old = *element->textColor;
    m_undoManagerDH->registerUndo(this, [this, id, old] { setTextColor(id, old); });
    element->textColor = color;
    refreshElement(id);
    updateUndoRedoButtons();
}

void EditorVC::changeTextFont(const QString &name)
{
    if (const std::optional<quint64> id = selectedId(CustomLabel::Type))
        setTextFont(*id, name);
}

void EditorVC::setTextFont(quint64 id, const QString &name)
{
    CardElement *element = mutableRecord(id);
    // A text with no font is left alone, and no step is recorded.
    if (!element || element->kind != CardElement::Kind::Text || !element->font)
        return;
    const QString old = element->font->name;
    m_undoManagerDH->registerUndo(this, [this, id, old] { setTextFont(id, old); });
    // The size stays the label's current one: a font change does not refit.
    element->font->name = name;
    refreshElement(id);
    postUpdateValues();
    updateUndoRedoButtons();
}

void EditorVC::changeTextOpacity(StickerView *sticker, float opacity)
{
    // Only stickers whose content is a CustomLabel are handled; any other sticker is ignored.
    if (!sticker || !qgraphicsitem_cast<CustomLabel *>(sticker->contentItem()))
        return;
    if (const std::optional<quint64> id = elementId(sticker))
        setTextOpacity(*id, opacity);
}

void EditorVC::setTextOpacity(quint64 id, float opacity)
{
    CardElement *element = mutableRecord(id);
    if (!element || element->kind != CardElement::Kind::Text)
        return;
    // The stored opacity is converted to float so the step can call this setter with it.
    const float old = float(element->opacity);
    m_undoManagerDH->registerUndo(this, [this, id, old] { setTextOpacity(id, old); });
    element->opacity = opacity;
    refreshElement(id);
    postUpdateValues();
    updateUndoRedoButtons();
}

void EditorVC::changeShapeColor(const QColor &color)
{
    const std::optional<quint64> id = selectedId(CustomImageView::Type);
    CardElement *element = id ? mutableRecord(*id) : nullptr;
    // Nothing happens unless the selected element is an image record with a non-empty picture.
    if (!element || element->picture.isEmpty())
        return;
    // The step puts back the picture as it is now (its rendering mode), never the tint: undoing
    // shows a never-tinted picture in its own colours and a tinted one in the newest tint.
    setShapePicture(*id, element->picture);
    // The record is looked up again after the call. Buttons were already updated by
    // setShapePicture.
    element = mutableRecord(*id);
    element->picture.templateRendering = true;
    element->tintColor = color;
    refreshElement(*id);
}

void EditorVC::setShapePicture(quint64 id, const Picture &picture)
{
    CardElement *element = mutableRecord(id);
    if (!element || element->kind != CardElement::Kind::Image)
        return;
    const Picture old = element->picture;
    m_undoManagerDH->registerUndo(this, [this, id, old] { setShapePicture(id, old); });
    element->picture = picture;
    refreshElement(id);
    updateUndoRedoButtons();
}

void EditorVC::changeShapeOpacity(float opacity)
{
    if (const std::optional<quint64> id = selectedId(CustomImageView::Type))
        setShapeOpacity(*id, opacity);
}

void EditorVC::setShapeOpacity(quint64 id, float opacity)
{
    CardElement *element = mutableRecord(id);
    if (!element || element->kind != CardElement::Kind::Image)
        return;
    const float old = float(element->opacity);
    m_undoManagerDH->registerUndo(this, [this, id, old] { setShapeOpacity(id, old); });
    element->opacity = opacity;
    refreshElement(id);
    updateUndoRedoButtons();
}

void EditorVC::changeBackgroundColor(const QColor &color)
{
    // A card with no colour records white as the value to go back to. Undoing also clears any
    // background picture present at that time, because this setter resets the picture.
    const QColor old = m_card.background.color.value_or(QColor(Qt::white));
    m_undoManagerDH->registerUndo(this, [this, old] { changeBackgroundColor(old); });
    m_card.background.picture = Picture();
    m_card.background.color = color;
    refreshBackground();
    updateUndoRedoButtons();
}

void EditorVC::changeBackgroundPhoto(const Picture &picture)
{
    // Undoing calls this setter again, so the colour stays transparent and the content mode stays
    // AspectFill.
    const Picture old = m_card.background.picture;
    m_undoManagerDH->registerUndo(this, [this, old] { changeBackgroundPhoto(old); });
    m_card.background.color = QColor(Qt::transparent);
    m_card.background.picture = picture;
    m_card.background.contentMode = ContentMode::AspectFill;
    refreshBackground();
    updateUndoRedoButtons();
}

void EditorVC::setBackgroundImage(const std::optional<Picture> &picture)
{
    // A null picture clears the background image without recording a step or updating the buttons.
    if (!picture) {
        m_card.background.picture = Picture();
        refreshBackground();
        return;
    }
    const Picture old = m_card.background.picture;
    // Only a real picture records a step; undoing it restores the previous picture, which may be
    // empty.
    m_undoManagerDH->registerUndo(this, [this, old] { setBackgroundImage(old); });
    m_card.background.picture = *picture;
    refreshBackground();
    updateUndoRedoButtons();
}

} // namespace velloria
