// EditorVC's recorded operations. Each registers, on undoManagerDH, a step that runs the same
// operation with the value in place before the change, on the element it changed (kept alive by
// its record even once the element is deleted), so running the step records its opposite.

#include "editor_vc.h"

#include "editor/card_painter.h"
#include "editor/label_fitter.h"
#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "platform/system/undo_manager.h"

namespace velloria {

namespace {

bool always(const CardElement &)
{
    return true;
}
bool isText(const CardElement &e)
{
    return e.kind == CardElement::Kind::Text;
}
bool isImage(const CardElement &e)
{
    return e.kind == CardElement::Kind::Image;
}

const EditorVC::ElementValue<QTransform> Transform{
    always, [](const CardElement &e) { return e.transform; },
    [](CardElement &e, const QTransform &t) { e.transform = t; }, true};
const EditorVC::ElementValue<QColor> TextColor{
    [](const CardElement &e) { return isText(e) && e.textColor.has_value(); },
    [](const CardElement &e) { return *e.textColor; },
    [](CardElement &e, const QColor &c) { e.textColor = c; }, false};
// The new family starts at the label's current size and is then fitted to the frame, as a text
// edit is: a wider family kept at the old size would run out of its frame and off the card. Undo
// refits too, which gives back the old size, since the fit depends only on frame, font and words.
const EditorVC::ElementValue<QString> TextFont{
    [](const CardElement &e) { return isText(e) && e.font.has_value(); },
    [](const CardElement &e) { return e.font->name; },
    [](CardElement &e, const QString &name) {
        e.font->name = name;
        LabelFitter::refit(e);
    },
    true};
const EditorVC::ElementValue<float> TextOpacity{
    isText, [](const CardElement &e) { return float(e.opacity); },
    [](CardElement &e, const float &o) { e.opacity = o; }, true};
const EditorVC::ElementValue<Picture> ShapePicture{
    isImage, [](const CardElement &e) { return e.picture; },
    [](CardElement &e, const Picture &p) { e.picture = p; }, false};
const EditorVC::ElementValue<float> ShapeOpacity{
    isImage, [](const CardElement &e) { return float(e.opacity); },
    [](CardElement &e, const float &o) { e.opacity = o; }, false};

} // namespace

template <typename Value>
void EditorVC::changeElementValue(quint64 id, const ElementValue<Value> &what, const Value &value)
{
    CardElement *element = mutableRecord(id);
    if (!element || !what.applies(*element))
        return;
    const Value old = what.get(*element);
    m_undoManagerDH->registerUndo(this,
                                  [this, id, &what, old] { changeElementValue(id, what, old); });
    what.set(*element, value);
    refreshElement(id);
    if (what.postsUpdateValues)
        postUpdateValues();
    updateUndoRedoButtons();
    noteCardChanged();
}

void EditorVC::applyTransform(StickerView *sticker, const QTransform &transform)
{
    if (const std::optional<quint64> id = elementId(sticker))
        changeElementValue(*id, Transform, transform);
}

void EditorVC::changeTextColor(const QColor &color)
{
    if (const std::optional<quint64> id = selectedId(CustomLabel::Type))
        changeElementValue(*id, TextColor, color);
}

void EditorVC::changeTextFont(const QString &name)
{
    if (const std::optional<quint64> id = selectedId(CustomLabel::Type))
        changeElementValue(*id, TextFont, name);
}

void EditorVC::changeTextOpacity(StickerView *sticker, float opacity)
{
    if (!sticker || !qgraphicsitem_cast<CustomLabel *>(sticker->contentItem()))
        return;
    if (const std::optional<quint64> id = elementId(sticker))
        changeElementValue(*id, TextOpacity, opacity);
}

void EditorVC::changeShapeColor(const QColor &color)
{
    const std::optional<quint64> id = selectedId(CustomImageView::Type);
    CardElement *element = id ? mutableRecord(*id) : nullptr;
    // A picture that shows nothing stays as it is: a step for it would change nothing visible.
    if (!element || !CardPainter::showsPicture(element->picture))
        return;
    // The step puts back the picture as it is now (its rendering mode), never the tint: undoing
    // shows a never-tinted picture in its own colours and a tinted one in the newest tint.
    changeElementValue(*id, ShapePicture, Picture(element->picture));
    element = mutableRecord(*id);
    element->picture.templateRendering = true;
    element->tintColor = color;
    refreshElement(*id);
    noteCardChanged();
}

void EditorVC::changeShapeOpacity(float opacity)
{
    if (const std::optional<quint64> id = selectedId(CustomImageView::Type))
        changeElementValue(*id, ShapeOpacity, opacity);
}

void EditorVC::changeBackgroundColor(const QColor &color)
{
    const QColor old = m_card.background.color.value_or(QColor(Qt::white));
    m_undoManagerDH->registerUndo(this, [this, old] { changeBackgroundColor(old); });
    m_card.background.picture = Picture();
    m_card.background.color = color;
    refreshBackground();
    updateUndoRedoButtons();
    noteCardChanged();
}

void EditorVC::changeBackgroundPhoto(const Picture &picture)
{
    const Picture old = m_card.background.picture;
    m_undoManagerDH->registerUndo(this, [this, old] { changeBackgroundPhoto(old); });
    m_card.background.color = QColor(Qt::transparent);
    m_card.background.picture = picture;
    m_card.background.contentMode = ContentMode::AspectFill;
    refreshBackground();
    updateUndoRedoButtons();
    noteCardChanged();
}

void EditorVC::setBackgroundImage(const std::optional<Picture> &picture)
{
    if (!picture) {
        m_card.background.picture = Picture();
        refreshBackground();
        noteCardChanged();
        return;
    }
    const Picture old = m_card.background.picture;
    m_undoManagerDH->registerUndo(this, [this, old] { setBackgroundImage(old); });
    m_card.background.picture = *picture;
    refreshBackground();
    updateUndoRedoButtons();
    noteCardChanged();
}

} // namespace velloria
