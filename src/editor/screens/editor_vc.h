#pragma once

#include "catalog/screens/template_editor.h"
#include "editor/card.h"
#include "editor/screens/background_vc_properties_delegate.h"
#include "editor/screens/edit_text_delegate.h"
#include "editor/screens/editor_options_delegate.h"
#include "editor/screens/editor_panel_services.h"
#include "editor/screens/shape_properties_delegate.h"
#include "editor/screens/text_properties_delegate.h"
#include "platform/screens/screen.h"
#include "platform/screens/sticker_view.h"

#include <QHash>
#include <QImage>
#include <QPointer>

#include <optional>

class QGraphicsScene;
class QPushButton;

namespace velloria {

class AlertPresenter;
class BackgroundImageView;
class BackgroundOptionsVC;
class EditorOptionsVC;
class ShapeOptionsVC;
class TextOptionsVC;
struct PickedPhoto;
class CanvasViewport;
class CardCanvas;
class HttpClient;
class NotificationBus;
class RoundedCornerButton;
class UndoManager;

// The editing screen: owns the card and its canvas, keeps the one selected element, records every
// attribute change of an element or of the background in its own history, and offers undo, redo,
// reset, back and export. It also loads the card it was opened for (editor_vc_loader.cpp).
class EditorVC : public Screen,
                 public StickerViewDelegate,
                 public EditTextDelegate,
                 public EditorOptionsDelegate,
                 public TextPropertiesDelegate,
                 public ShapePropertiesDelegate,
                 public BackgroundVCPropertiesDelegate,
                 public TemplateEditor {
    Q_OBJECT
public:
    // One value of an element that the recorded operations change: which elements have it, how
    // it is read and written, and whether its change is announced with "updateValues".
    template <typename Value>
    struct ElementValue {
        bool (*applies)(const CardElement &);
        Value (*get)(const CardElement &);
        void (*set)(CardElement &, const Value &);
        bool postsUpdateValues;
    };

    enum class TemplateType { Invitation };
    static constexpr qreal TemplateImageInset = 30.0;

    EditorVC(HttpClient &http, AlertPresenter &alerts, QWidget *parent = nullptr);
    ~EditorVC() override;

    // Where "updateValues" is posted; the app-wide bus unless set.
    void setNotificationBus(NotificationBus *bus) { m_bus = bus; }
    // What the panels reach the platform through; set before the editor loads, or it has no
    // panels (editor_vc_panels.cpp).
    void setPanelServices(const EditorPanelServices &services) { m_panelServices = services; }

    // What the opener sets before pushing the editor.
    bool isJsonTypeTemplate() const { return m_isJsonTypeTemplate; }
    void setIsJsonTypeTemplate(bool json) override { m_isJsonTypeTemplate = json; }
    bool isFromBackgrounds() const { return m_isFromBackgrounds; }
    void setIsFromBackgrounds(bool fromBackgrounds) override
    {
        m_isFromBackgrounds = fromBackgrounds;
    }
    QString catName() const { return m_catName; }
    void setCatName(const QString &name) override { m_catName = name; }
    QString parentCatName() const { return m_parentCatName; }
    void setParentCatName(const QString &name) override { m_parentCatName = name; }
    qint64 templateNumb() const { return m_templateNumb; }
    void setTemplateNumb(qint64 number) override { m_templateNumb = number; }
    std::optional<QString> thumbnailUrl() const { return m_thumbnailUrl; }
    void setThumbnailUrl(const std::optional<QString> &url) override
    {
        m_thumbnailUrl = url;
    }
    TemplateType templateType() const { return m_templateType; }
    bool isTemplateLoaded() const { return m_isTemplateLoaded; }
    // Opens a card as it was kept instead of a template; Reset goes back to it. Set before the
    // editor appears.
    void setOpenedCard(const Card &card) { m_openedCard = card; }
    bool isOpenedCard() const { return m_openedCard.has_value(); }

    // The card as the canvas shows it; elements bottom to top.
    const Card &card() const { return m_card; }
    // The record of an element, also of one deleted from the canvas (history steps still reach
    // it); null for an unknown id.
    const CardElement *record(quint64 id) const;
    std::optional<quint64> elementId(const StickerView *sticker) const;
    StickerView *stickerView(quint64 id) const;
    // The element sticker views on the canvas, bottom to top.
    QList<StickerView *> stickerViews() const;

    // Outlets.
    CardCanvas *mainView() const { return m_mainView; }
    BackgroundImageView *backgroundImageView() const { return m_backgroundImageView; }
    qreal backgroundImageViewHeight() const { return m_card.canvasSize.height(); }
    CanvasViewport *canvasViewport() const { return m_viewport; }
    QWidget *backgroundOptionsContainer() const { return m_backgroundOptionsContainer; }
    QWidget *shapesOptionsContainer() const { return m_shapesOptionsContainer; }
    QWidget *textOptionsContainer() const { return m_textOptionsContainer; }
    QWidget *editorOptionsContainer() const { return m_editorOptionsContainer; }
    QPushButton *backBtn() const { return m_backBtn; }
    QPushButton *undoBtn() const { return m_undoBtn; }
    QPushButton *resetBtn() const { return m_resetBtn; }
    QPushButton *redoBtn() const { return m_redoBtn; }
    RoundedCornerButton *exportbtn() const { return m_exportbtn; }
    UndoManager *undoManagerDH() const override { return m_undoManagerDH; }
    // The embedded panels; null until the view has loaded with panel services.
    EditorOptionsVC *editorOptionsVC() const { return m_editorOptionsVC; }
    TextOptionsVC *textOptionsVC() const { return m_textOptionsVC; }
    ShapeOptionsVC *shapeOptionsVC() const { return m_shapeOptionsVC; }
    BackgroundOptionsVC *backgroundOptionsVC() const { return m_backgroundOptionsVC; }

    // The snapshot the last export made (the card without handles at the renderer scale).
    QImage exportImage() const { return m_exportImage; }

    // Screen lifecycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Selection.
    StickerView *selectedStickerView() const override { return m_selectedStickerView; }
    void setSelectedStickerView(StickerView *sticker) { m_selectedStickerView = sticker; }
    void updateSelection();
    void deselectAll();

    // Taps.
    void handleTap(StickerView *sticker);
    void handleDoubleTap(StickerView *sticker);
    void handleMainViewTap();
    // Selects the element after (before) the selected one, bottom to top; with none selected,
    // the first (last). False, and the selection kept, past either end (editor_vc_keys.cpp).
    bool selectNextElement(bool forward);

    // Buttons.
    void backBtnPressed();
    void undoBtnPressed();
    void redoBtnPressed();
    void resetBtnPressed();
    void exportbtnPressed();
    void updateUndoRedoButtons() override;

    // Recorded operations (editor_vc_history.cpp). Each records a step that runs the same
    // operation with the value in place before, on the element it changed.
    void applyTransform(StickerView *sticker, const QTransform &transform) override;
    void changeTextColor(const QColor &color) override;
    void changeTextFont(const QString &name) override;
    void changeTextOpacity(StickerView *sticker, float opacity) override;
    void changeShapeColor(const QColor &color) override;
    void changeShapeOpacity(float opacity) override;
    void changeBackgroundColor(const QColor &color) override;
    void changeBackgroundPhoto(const Picture &picture) override;
    // Nothing is the failure mark: the picture could not be had, and the background is cleared.
    void setBackgroundImage(const std::optional<Picture> &picture) override;

    // The options bar and the panels' unrecorded changes (editor_vc_panels.cpp).
    void addText() override;
    void openGallery() override;
    void showBackgroundOptions() override;
    void moveSelectedSticker(const QPointF &step) override;
    void insertGuestField(const QString &name) override;
    void setStickerTransform(StickerView *sticker, const QTransform &transform) override;
    // A picked or dropped photo as a new picture element, after the size rule; the "Error" alert
    // when it is not taken.
    void addPhoto(const PickedPhoto &photo);

    // Loading (editor_vc_loader.cpp).
    void loadTemplate();
    void loadJsonTemplate();
    void loadImageTemplate(const QString &address);
    void addTemplateImage(const Picture &picture);

    // Sticker view delegate.
    void stickerViewDidBeginEditing(StickerView *) override {}
    void stickerViewDidEndEditing(StickerView *) override {}
    void stickerViewDeleteButtonTap(StickerView *sticker) override;
    void stickerViewDidCustomButtonTap(StickerView *) override {}

    // Text editing screen delegate.
    void updateSelectedText(const QString &text) override;

signals:
    // The card changed after it was loaded: by a recorded operation or not (a move, a text
    // rewritten, a reset). Loading a template or a kept card announces nothing.
    void cardChanged();
    // The editor is about to leave the screen or go away; the card is still whole.
    void leaving();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildLayout();
    void embedPanels();
    void installShortcuts();
    void installKeyboard();
    // The controls Tab stops at, in the order they are seen (editor_vc_keys.cpp).
    QList<QWidget *> tabStops() const;
    void addPickedImage(const Picture &picture);
    CardElement *mutableRecord(quint64 id);
    // The selected element's id when its content is of that item type (CustomLabel::Type…).
    std::optional<quint64> selectedId(int contentType) const;

    // Puts a record on the card and a sticker for it on the canvas, on top, handles hidden.
    StickerView *addElement(CardElement element);
    // The sticker for a record already on the card.
    StickerView *addSticker(quint64 id);
    void removeSticker(StickerView *sticker);
    void removeAllElements();
    void writeBackGeometry(StickerView *sticker);
    // Shows the record's current state on its sticker, if it still has one.
    void refreshElement(quint64 id);
    void refreshBackground();
    void postUpdateValues();
    void noteCardChanged();
    // A picture that arrived after the first change (a reset reloading an image template)
    // changed the card as well.
    void noteLoadedAfterChange();
    void loadOpenedCard();
    void loadBackgroundPicture(const QString &address);
    QImage renderSnapshot() const;

    // Records a step that makes the same change back to the old value, then applies the new one.
    template <typename Value>
    void changeElementValue(quint64 id, const ElementValue<Value> &what, const Value &value);

    HttpClient &m_http;
    AlertPresenter &m_alerts;
    NotificationBus *m_bus;

    Card m_card;
    // Records of elements deleted from the canvas, kept for the history steps that name them.
    QHash<quint64, CardElement> m_removedElements;
    QHash<quint64, QPointer<StickerView>> m_stickers;

    QGraphicsScene *m_scene;
    CardCanvas *m_mainView;
    BackgroundImageView *m_backgroundImageView;
    CanvasViewport *m_viewport;
    QWidget *m_backgroundOptionsContainer;
    QWidget *m_shapesOptionsContainer;
    QWidget *m_textOptionsContainer;
    QWidget *m_editorOptionsContainer;
    QPushButton *m_backBtn;
    QPushButton *m_undoBtn;
    QPushButton *m_resetBtn;
    QPushButton *m_redoBtn;
    RoundedCornerButton *m_exportbtn;
    UndoManager *m_undoManagerDH;
    EditorPanelServices m_panelServices;
    EditorOptionsVC *m_editorOptionsVC = nullptr;
    TextOptionsVC *m_textOptionsVC = nullptr;
    ShapeOptionsVC *m_shapeOptionsVC = nullptr;
    BackgroundOptionsVC *m_backgroundOptionsVC = nullptr;

    bool m_isTemplateLoaded = false;
    // A background picture (source 2) is on its way; an export asked for meanwhile waits for it.
    bool m_isBackgroundLoading = false;
    bool m_isExportWaiting = false;
    bool m_isJsonTypeTemplate = true;
    TemplateType m_templateType = TemplateType::Invitation;
    std::optional<QString> m_thumbnailUrl;
    QString m_parentCatName;
    QString m_catName;
    qint64 m_templateNumb = 0;
    bool m_isFromBackgrounds = false;
    std::optional<Card> m_openedCard;
    bool m_hasChanged = false;
    // Focus is being moved by Tab inside the editor: only then does the canvas pick an element
    // as it takes focus (focus also lands there when the screen below hides).
    bool m_isTabbing = false;
    QPointer<StickerView> m_selectedStickerView;
    QImage m_exportImage;
};

} // namespace velloria
