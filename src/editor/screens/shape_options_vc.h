#pragma once

#include "editor/screens/editor_options.h"
#include "platform/screens/screen.h"

#include <QPointer>

class QSlider;
class QToolButton;

namespace velloria {

class ColorPicker;
class MoveControlsView;
class OptionsCollectionView;
class PaletteView;
class ShapePropertiesDelegate;
class StickerView;

// The shape options: move, colour (as a silhouette), opacity and rotation of the selected picture.
// Its rotation records its own undo step. The size ruler, its slider and the delete button sit in
// a ruler no option shows, and do nothing.
class ShapeOptionsVC : public Screen {
    Q_OBJECT
public:
    explicit ShapeOptionsVC(ColorPicker &colorPicker, QWidget *parent = nullptr);

    void setDelegate(ShapePropertiesDelegate *delegate, QObject *owner);
    void setSelectedStickerView(StickerView *sticker) { m_selectedStickerView = sticker; }
    StickerView *selectedStickerView() const { return m_selectedStickerView; }

    OptionsCollectionView *optionsCV() const { return m_optionsCV; }
    PaletteView *textColorCV() const { return m_textColorCV; }
    QSlider *opacitySlider() const { return m_opacitySlider; }
    QSlider *rotateSlider() const { return m_rotateSlider; }
    MoveControlsView *controlsView() const { return m_controlsView; }
    QWidget *sizeRulerView() const { return m_sizeRulerView; }
    QSlider *resizeSliderControl() const { return m_resizeSlider; }
    QToolButton *colorPickerImage() const { return m_colorPickerImage; }
    const QList<EditorOptions> &optionsModel() const { return m_optionsModel; }

    void viewDidLoad() override;

    // Sets the sliders without running their actions (the editor, on selection).
    void setOpacityValue(qreal opacity);
    void setRotationValue(qreal degrees);

    // Taps and value changes.
    void colorTapped(int row);
    void colorPickerBtnPressed();
    void imageOpacity(int value);
    void rotationSlider(int value);
    void resizeSlider(int value);
    void deleteBtnPressed() {}

private:
    ShapePropertiesDelegate *delegate() const;
    void showOnly(std::initializer_list<QWidget *> shown);

    ColorPicker &m_colorPicker;
    OptionsCollectionView *m_optionsCV;
    PaletteView *m_textColorCV;
    QSlider *m_opacitySlider;
    QSlider *m_rotateSlider;
    MoveControlsView *m_controlsView;
    QWidget *m_sizeRulerView;
    QSlider *m_resizeSlider;
    QToolButton *m_deleteBtn;
    QToolButton *m_colorPickerImage;
    QList<EditorOptions> m_optionsModel;
    ShapePropertiesDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
    QPointer<StickerView> m_selectedStickerView;
};

} // namespace velloria
