#pragma once

#include "editor/screens/editor_options.h"
#include "platform/screens/screen.h"

#include <QPointer>
#include <QStringList>

class QListWidget;
class QMenu;
class QPropertyAnimation;
class QSlider;
class QToolButton;

namespace velloria {

class ColorPicker;
class FontsCollectionViewCell;
class MoveControlsView;
class NotificationBus;
class OptionsCollectionView;
class PaletteView;
class StickerView;
class TextPropertiesDelegate;
class UserDefaults;
struct CardElement;

// The text options: moves the selected text a point at a time and sets its font family, colour,
// opacity and rotation through the editor, and inserts guest fields named after the columns of the
// guest list last chosen on the export screen. Once an option is chosen the move buttons stay
// hidden.
class TextOptionsVC : public Screen {
    Q_OBJECT
public:
    static constexpr int FontScrollDurationMs = 250;

    // `defaults` (not owned, may be null) holds the remembered guest-list columns.
    TextOptionsVC(ColorPicker &colorPicker, NotificationBus &bus, UserDefaults *defaults,
                  QWidget *parent = nullptr);

    // `owner` is the object the delegate is part of, watched so no call reaches a dead one.
    void setDelegate(TextPropertiesDelegate *delegate, QObject *owner);
    void setSelectedStickerView(StickerView *sticker) { m_selectedStickerView = sticker; }
    StickerView *selectedStickerView() const { return m_selectedStickerView; }

    OptionsCollectionView *optionsCV() const { return m_optionsCV; }
    PaletteView *textColorCV() const { return m_textColorCV; }
    QListWidget *textFontCV() const { return m_textFontCV; }
    QSlider *opacitySlider() const { return m_opacitySlider; }
    QSlider *rotateSlider() const { return m_rotateSlider; }
    MoveControlsView *controlsView() const { return m_controlsView; }
    QToolButton *colorPickerImage() const { return m_colorPickerImage; }
    QToolButton *insertFieldBtn() const { return m_insertFieldBtn; }
    QMenu *insertFieldMenu() const { return m_insertFieldMenu; }
    const QList<EditorOptions> &optionsModel() const { return m_optionsModel; }
    const QStringList &arrayOfFonts() const { return m_arrayOfFonts; }
    int selectedFontIndex() const { return m_selectedFontIndex; }

    void viewDidLoad() override;

    // The editor calls this when a text is selected.
    void refreshFromSelection();
    // On "updateValues".
    void updateValues();

    // Taps and value changes.
    void colorTapped(int row);
    void fontTapped(int row);
    void colorPickerBtnPressed();
    void textOpacitySlideSetting(int value);
    void textRotationSlider(int value);
    void insertFieldChosen(const QString &column);
    // The menu lists the columns remembered now; without any the button is disabled.
    void refreshInsertField();

private:
    TextPropertiesDelegate *delegate() const;
    void showOnly(std::initializer_list<QWidget *> shown);
    void hideAllSubControls();
    void selectCurrentFont();
    // The selected sticker's element, when it is a text.
    const CardElement *selectedText() const;
    void setSliders(const CardElement &text, const StickerView &sticker);

    ColorPicker &m_colorPicker;
    OptionsCollectionView *m_optionsCV;
    PaletteView *m_textColorCV;
    QListWidget *m_textFontCV;
    FontsCollectionViewCell *m_fontCell;
    QPropertyAnimation *m_fontScroll;
    QSlider *m_opacitySlider;
    QSlider *m_rotateSlider;
    MoveControlsView *m_controlsView;
    QToolButton *m_colorPickerImage;
    QToolButton *m_insertFieldBtn;
    QMenu *m_insertFieldMenu;
    UserDefaults *m_defaults;
    QList<EditorOptions> m_optionsModel;
    QStringList m_arrayOfFonts;
    TextPropertiesDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
    QPointer<StickerView> m_selectedStickerView;
    int m_selectedFontIndex = 0;
};

} // namespace velloria
