/*
 * Builds the shape panel and forwards its controls to a ShapePropertiesDelegate. The controls are
 * the move buttons, palette, colour picker, opacity, rotation and a size ruler. viewDidLoad fills
 * the option strip, whose entries make only their own controls visible. Each control is checked
 * against the delegate, which counts only while its owner is set. setOpacityValue and
 * setRotationValue move the sliders without sending changes back. A rotation change registers an
 * undo step holding the sticker's old transform before applying the new one.
 */
#include "shape_options_vc.h"

#include "editor/palette_colors.h"
#include "editor/screens/move_controls_view.h"
#include "editor/screens/options_collection_view.h"
#include "editor/screens/palette_view.h"
#include "editor/screens/panel_controls.h"
#include "editor/screens/shape_properties_delegate.h"
#include "platform/screens/sticker_view.h"
#include "platform/services/color_picker.h"
#include "platform/system/undo_manager.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace velloria {

ShapeOptionsVC::ShapeOptionsVC(ColorPicker &colorPicker, QWidget *parent)
    : Screen(parent),
      m_colorPicker(colorPicker),
      m_optionsCV(new OptionsCollectionView(this)),
      m_textColorCV(new PaletteView(this)),
      m_opacitySlider(PanelControls::opacitySlider(this)),
      m_rotateSlider(PanelControls::rotationSlider(this)),
      m_controlsView(new MoveControlsView(this)),
      m_sizeRulerView(new QWidget(this)),
      m_resizeSlider(new QSlider(Qt::Horizontal, m_sizeRulerView)),
      m_deleteBtn(new QToolButton(m_sizeRulerView)),
      m_colorPickerImage(PanelControls::colorPickerButton(this))
{
    // The size ruler holds the resize slider and the delete button in one row.
    auto *ruler = new QHBoxLayout(m_sizeRulerView);
    ruler->addWidget(m_resizeSlider, 1);
    ruler->addWidget(m_deleteBtn);
    m_deleteBtn->setText(tr("Delete"));
    // All six controls share one band. showOnly decides which of them are visible.
    PanelControls::layOut(this, m_optionsCV,
                          {m_controlsView, m_textColorCV, m_colorPickerImage, m_opacitySlider,
                           m_rotateSlider, m_sizeRulerView});

    connect(m_textColorCV, &PaletteView::colorTapped, this, &ShapeOptionsVC::colorTapped);
    connect(m_colorPickerImage, &QToolButton::clicked, this,
            &ShapeOptionsVC::colorPickerBtnPressed);
    connect(m_opacitySlider, &QSlider::valueChanged, this, &ShapeOptionsVC::imageOpacity);
    connect(m_rotateSlider, &QSlider::valueChanged, this, &ShapeOptionsVC::rotationSlider);
    connect(m_resizeSlider, &QSlider::valueChanged, this, &ShapeOptionsVC::resizeSlider);
    connect(m_deleteBtn, &QToolButton::clicked, this, &ShapeOptionsVC::deleteBtnPressed);
    // Move steps go straight to the delegate, when there is one.
    connect(m_controlsView, &MoveControlsView::movePressed, this, [this](QPointF step) {
        if (ShapePropertiesDelegate *target = delegate())
            target->moveSelectedSticker(step);
    });
}

void ShapeOptionsVC::setDelegate(ShapePropertiesDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    m_delegateOwner = owner;
}

ShapePropertiesDelegate *ShapeOptionsVC::delegate() const
{
    // With no owner set, every action finds no delegate and does nothing.
    return m_delegateOwner ? m_delegate : nullptr;
}

void ShapeOptionsVC::viewDidLoad()
{
    m_optionsModel = {
        {tr("Controlls"), QStringLiteral("Controls"), [this] { showOnly({m_controlsView}); }},
        {tr("Color"), QStringLiteral("Color"),
         [this] { showOnly({m_textColorCV, m_colorPickerImage}); }},
        {tr("Opacity"), QStringLiteral("Opacity"), [this] { showOnly({m_opacitySlider}); }},
        {tr("Rotate"), QStringLiteral("Rotate"), [this] { showOnly({m_rotateSlider}); }},
    };
    m_optionsCV->reload(m_optionsModel, QColor(), accentGreen());
    // The panel opens on the move controls, matching the first option.
    showOnly({m_controlsView});
}

void ShapeOptionsVC::showOnly(std::initializer_list<QWidget *> shown)
{
    // Each of the six controls is shown or hidden. Any control not named is hidden.
    for (QWidget *control : {static_cast<QWidget *>(m_controlsView),
                             static_cast<QWidget *>(m_textColorCV),
                             static_cast<QWidget *>(m_colorPickerImage),
                             static_cast<QWidget *>(m_opacitySlider),
                             static_cast<QWidget *>(m_rotateSlider), m_sizeRulerView})
        control->setVisible(std::find(shown.begin(), shown.end(), control) != shown.end());
}

void ShapeOptionsVC::setOpacityValue(qreal opacity)
{
    // Blocking signals keeps a value set from the selection from firing imageOpacity and changing
    // the shape again.
    const QSignalBlocker blocker(m_opacitySlider);
    m_opacitySlider->setValue(PanelControls::opacityToSlider(opacity));
}

void ShapeOptionsVC::setRotationValue(qreal degrees)
{
    const QSignalBlocker blocker(m_rotateSlider);
    // Rounded to a whole degree, 44.6 gives 45. It is blocked too, so no undo step is recorded.
    m_rotateSlider->setValue(int(std::lround(degrees)));
}

void ShapeOptionsVC::colorTapped(int row)
{
    // The row is range-checked against the palette before use.
    if (ShapePropertiesDelegate *target = delegate(); target && row >= 0
                                                      && row < paletteColors().size())
        target->changeShapeColor(paletteColors()[row]);
}

void ShapeOptionsVC::colorPickerBtnPressed()
{
    QPointer<ShapeOptionsVC> self(this);
    // The picker starts at black. The guard drops a colour chosen after the panel has gone.
    m_colorPicker.pickColor(this, Qt::black, [self](const QColor &color) {
        if (!self)
            return;
        if (ShapePropertiesDelegate *target = self->delegate())
            target->changeShapeColor(color);
    });
}

void ShapeOptionsVC::imageOpacity(int value)
{
    if (ShapePropertiesDelegate *target = delegate())
        target->changeShapeOpacity(PanelControls::sliderToOpacity(value));
}

void ShapeOptionsVC::rotationSlider(int value)
{
    ShapePropertiesDelegate *target = delegate();
    StickerView *sticker = target ? target->selectedStickerView() : nullptr;
    if (!sticker)
        return;
    // The old transform is captured before the change, and the sticker is guarded for the undo
    // closure. Each slider value change records its own undo step.
    const QTransform before = sticker->stickerTransform();
    QPointer<StickerView> rotated(sticker);
    target->undoManagerDH()->registerUndo(m_delegateOwner, [target, rotated, before] {
        target->applyTransform(rotated, before);
    });
    // The slider sets a pure rotation, replacing the sticker's whole transform rather than adding
    // to it. The undo and redo buttons are updated afterwards.
    target->setStickerTransform(sticker, PanelControls::rotation(value));
    target->updateUndoRedoButtons();
}

void ShapeOptionsVC::resizeSlider(int value)
{
    Q_UNUSED(value)
}

} // namespace velloria
