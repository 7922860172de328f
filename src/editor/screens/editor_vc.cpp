/*
 * Runs the card editor. A graphics scene holds the canvas item, its background picture and one
 * sticker per card element. A fixed band below the canvas shows the panel that fits the selection.
 * The card's element list is the data: each sticker's content item reads its element by id. Edits
 * come back through writeBackGeometry, updateSelectedText and the delete alert, and each ends in
 * noteCardChanged. Deleted elements are kept in m_removedElements, so lookups by id still find
 * them until a reset clears them.
 */
#include "editor_vc.h"

#include "editor/card_painter.h"
#include "editor/screens/background_image_view.h"
#include "editor/screens/canvas_viewport.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/card_exporter.h"
#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/edit_text_vc.h"
#include "editor/screens/shape_options_vc.h"
#include "editor/screens/text_options_vc.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/services/alert_presenter.h"
#include "platform/system/notification_bus.h"
#include "platform/system/undo_manager.h"
#include "ui/rounded_corner_button.h"

#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velloria {

namespace {

constexpr int PanelHeight = 150;
constexpr int OptionsBarHeight = 90;

QWidget *makeContainer(QWidget *parent, int height)
{
    auto *container = new QWidget(parent);
    container->setFixedHeight(height);
    return container;
}

} // namespace

// The canvas item is built at the card's canvas size and is the parent of the background view; the
// scene rect is taken from its bounds, so the scene's extent matches the card.
EditorVC::EditorVC(HttpClient &http, AlertPresenter &alerts, QWidget *parent)
    : Screen(parent),
      m_http(http),
      m_alerts(alerts),
      m_bus(&NotificationBus::defaultBus()),
      m_scene(new QGraphicsScene(this)),
      m_mainView(new CardCanvas(m_card.canvasSize)),
      m_backgroundImageView(new BackgroundImageView(&m_card, m_mainView)),
      m_viewport(new CanvasViewport(m_scene, this)),
      m_backgroundOptionsContainer(makeContainer(this, PanelHeight)),
      m_shapesOptionsContainer(makeContainer(this, PanelHeight)),
      m_textOptionsContainer(makeContainer(this, PanelHeight)),
      m_editorOptionsContainer(makeContainer(this, OptionsBarHeight)),
      m_backBtn(new QPushButton(tr("Back"), this)),
      m_undoBtn(new QPushButton(tr("Undo"), this)),
      m_resetBtn(new QPushButton(tr("Reset"), this)),
      m_redoBtn(new QPushButton(tr("Redo"), this)),
      m_exportbtn(new RoundedCornerButton(tr("Export"), this)),
      m_undoManagerDH(new UndoManager(this))
{
    setHidesBottomBarWhenPushed(true);
    m_scene->addItem(m_mainView);
    m_scene->setSceneRect(m_mainView->bounds());
    m_scene->setBackgroundBrush(QColor(0xf2, 0xf2, 0xf7));
    buildLayout();

    connect(m_backBtn, &QPushButton::clicked, this, &EditorVC::backBtnPressed);
    connect(m_undoBtn, &QPushButton::clicked, this, &EditorVC::undoBtnPressed);
    connect(m_redoBtn, &QPushButton::clicked, this, &EditorVC::redoBtnPressed);
    connect(m_resetBtn, &QPushButton::clicked, this, &EditorVC::resetBtnPressed);
    connect(m_exportbtn, &QPushButton::clicked, this, &EditorVC::exportbtnPressed);
}

EditorVC::~EditorVC()
{
    // Emitted here as well as in viewWillDisappear, so listeners also hear it on destruction.
    emit leaving();
    // The items read the card while they go; take them down before it.
    delete m_scene;
}

void EditorVC::buildLayout()
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(8);
    bar->addWidget(m_backBtn);
    bar->addStretch(1);
    bar->addWidget(m_undoBtn);
    bar->addWidget(m_redoBtn);
    bar->addWidget(m_resetBtn);
    bar->addStretch(1);
    bar->addWidget(m_exportbtn);

    for (QPushButton *button : {m_backBtn, m_undoBtn, m_redoBtn, m_resetBtn})
        button->setFlat(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_viewport, 1);
    // The panels take turns in a band of fixed height, so the canvas keeps its place and scale
    // while the selection opens and closes them.
    auto *panels = new QWidget(this);
    panels->setFixedHeight(PanelHeight);
    auto *panelLayout = new QVBoxLayout(panels);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // Shapes, text and background containers share the band; updateSelection shows one of them and
    // hides the other two.
    for (QWidget *container :
         {m_shapesOptionsContainer, m_textOptionsContainer, m_backgroundOptionsContainer})
        panelLayout->addWidget(container);
    layout->addWidget(panels);
    layout->addWidget(m_editorOptionsContainer);
}

void EditorVC::viewDidLoad()
{
    m_exportbtn->setCornerRadius(5);
    m_exportbtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2e9e6b; color: white; border: none; padding: 6px 14px; }"
        "QPushButton:pressed { background: #237a52; }"
        "QPushButton:disabled { background: #9fd3bb; }"));
    // The bar is hidden here without animation, and again in viewWillAppear with the caller's
    // animation flag.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    navigationItem()->setTitle(tr("Editor"));
    connect(m_mainView, &CardCanvas::tapped, this, &EditorVC::handleMainViewTap);
    // Every panel starts hidden until a selection opens one.
    m_shapesOptionsContainer->hide();
    m_textOptionsContainer->hide();
    m_backgroundOptionsContainer->hide();
    embedPanels();
    installShortcuts();
    installKeyboard();
    updateUndoRedoButtons();
}

void EditorVC::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void EditorVC::viewDidAppear(bool animated)
{
    Screen::viewDidAppear(animated);
    // loadTemplate runs on each appearance of the screen, not only the first.
    loadTemplate();
}

void EditorVC::viewWillDisappear(bool animated)
{
    Screen::viewWillDisappear(animated);
    emit leaving();
}

const CardElement *EditorVC::record(quint64 id) const
{
    // The const lookup goes through the mutable one, so it also finds removed elements.
    return const_cast<EditorVC *>(this)->mutableRecord(id);
}

// Looks in the live card first, then among elements deleted since the last reset; null when the id
// is in neither.
CardElement *EditorVC::mutableRecord(quint64 id)
{
    if (CardElement *element = m_card.element(id))
        return element;
    auto removed = m_removedElements.find(id);
    return removed != m_removedElements.end() ? &*removed : nullptr;
}

std::optional<quint64> EditorVC::elementId(const StickerView *sticker) const
{
    if (!sticker)
        return std::nullopt;
    // Only content items derived from CardElementItem carry an id; any other content gives no id.
    if (auto *content = dynamic_cast<CardElementItem *>(sticker->contentItem()))
        return content->elementId();
    return std::nullopt;
}

StickerView *EditorVC::stickerView(quint64 id) const
{
    // Null when no sticker was added for the id or it has since been removed.
    return m_stickers.value(id);
}

QList<StickerView *> EditorVC::stickerViews() const
{
    QList<StickerView *> stickers;
    // Walks the canvas's children rather than m_stickers, so the list follows child order and
    // leaves out the background view and any item that is not a sticker.
    for (QGraphicsItem *child : m_mainView->childItems()) {
        if (auto *sticker = qgraphicsitem_cast<StickerView *>(child))
            stickers.append(sticker);
    }
    return stickers;
}

// Gives the selected element's id only when the selected content has the asked type. For example,
// asking with CustomLabel::Type while a picture is selected gives nothing.
std::optional<quint64> EditorVC::selectedId(int contentType) const
{
    const QGraphicsItem *content =
        m_selectedStickerView ? m_selectedStickerView->contentItem() : nullptr;
    if (!content || content->type() != contentType)
        return std::nullopt;
    return elementId(m_selectedStickerView);
}

StickerView *EditorVC::addElement(CardElement element)
{
    // An id of 0 means unassigned and the card hands out a fresh one; a nonzero id is kept as
    // given.
    if (element.id == 0)
        element.id = m_card.takeElementId();
    const quint64 id = element.id;
    m_card.elements.append(std::move(element));
    return addSticker(id);
}

StickerView *EditorVC::addSticker(quint64 id)
{
    // Dereferenced without a check: an element with this id must already be in the card, as
    // addElement ensures by appending first.
    const CardElement &placed = *m_card.element(id);
    const bool isText = placed.kind == CardElement::Kind::Text;
    auto *sticker = new StickerView(QRectF(QPointF(0, 0), placed.size));
    sticker->setCenter(placed.center);
    sticker->setStickerTransform(placed.transform);
    // Text elements get a label; every other kind is shown as a picture.
    if (isText)
        sticker->setContentItem(new CustomLabel(&m_card, id));
    else
        sticker->setContentItem(new CustomImageView(&m_card, id));
    sticker->setDelegate(this);
    // New stickers start without handles; updateSelection shows them on the selected one.
    sticker->hideEditingHandles();
    sticker->setPreventsPositionOutsideSuperview(false);
    sticker->setParentItem(m_mainView);
    m_stickers.insert(id, sticker);

    // The lambdas capture the sticker pointer; Qt drops these connections when the sticker, their
    // sender, is deleted in removeSticker.
    connect(sticker, &StickerView::tapped, this, [this, sticker] { handleTap(sticker); });
    connect(sticker, &StickerView::doubleTapped, this,
            [this, sticker] { handleDoubleTap(sticker); });
    connect(sticker, &StickerView::geometryEdited, this,
            [this, sticker] { writeBackGeometry(sticker); });
    return sticker;
}

void EditorVC::removeSticker(StickerView *sticker)
{
    // The record is copied into m_removedElements before it leaves the card, so mutableRecord can
    // still find it. A sticker without an id is only taken out of the scene and deleted.
    if (const std::optional<quint64> id = elementId(sticker)) {
        if (CardElement *element = m_card.element(*id))
            m_removedElements.insert(*id, *element);
        m_card.elements.removeIf([id](const CardElement &e) { return e.id == *id; });
        m_stickers.remove(*id);
    }
    m_scene->removeItem(sticker);
    delete sticker;
}

void EditorVC::removeAllElements()
{
    // Iterates a list built beforehand, so deleting stickers does not disturb the loop.
    for (StickerView *sticker : stickerViews())
        removeSticker(sticker);
}

void EditorVC::writeBackGeometry(StickerView *sticker)
{
    const std::optional<quint64> id = elementId(sticker);
    // Goes through mutableRecord, so geometry edits to a removed element land in its saved copy.
    CardElement *element = id ? mutableRecord(*id) : nullptr;
    if (!element)
        return;
    // Copies size, centre and transform into the record, which hears of a gesture only now, after
    // the content item's size has run ahead.
    element->size = sticker->bounds().size();
    element->center = sticker->center();
    element->transform = sticker->stickerTransform();
    noteCardChanged();
}

// The reverse of writeBackGeometry: pushes the record's geometry onto its sticker, setting only
// what differs, then repaints the content. It does nothing for a removed element, since only the
// live card is searched.
void EditorVC::refreshElement(quint64 id)
{
    StickerView *sticker = m_stickers.value(id);
    const CardElement *element = m_card.element(id);
    if (!sticker || !element)
        return;
    if (sticker->bounds().size() != element->size)
        sticker->setBounds(QRectF(QPointF(0, 0), element->size));
    if (sticker->center() != element->center)
        sticker->setCenter(element->center);
    if (sticker->stickerTransform() != element->transform)
        sticker->setStickerTransform(element->transform);
    if (QGraphicsItem *content = sticker->contentItem())
        content->update();
}

void EditorVC::refreshBackground()
{
    m_backgroundImageView->update();
}

void EditorVC::postUpdateValues()
{
    if (m_bus)
        m_bus->post(QStringLiteral("updateValues"));
}

void EditorVC::noteCardChanged()
{
    m_hasChanged = true;
    emit cardChanged();
}

// Re-announces a change after a load only when the card is already marked changed; it never sets
// the flag itself.
void EditorVC::noteLoadedAfterChange()
{
    if (m_hasChanged)
        emit cardChanged();
}

void EditorVC::updateSelection()
{
    // With no selection nothing is touched, not even handles; deselectAll is what hides them.
    if (!m_selectedStickerView)
        return;
    for (StickerView *sticker : stickerViews()) {
        if (sticker != m_selectedStickerView) {
            sticker->hideEditingHandles();
            continue;
        }
        sticker->showEditingHandles();
        QGraphicsItem *content = sticker->contentItem();
        // The content type picks the panel. A picture opens the shapes panel, filled with its
        // opacity and rotation; text opens the text panel.
        if (auto *picture = qgraphicsitem_cast<CustomImageView *>(content)) {
            m_shapesOptionsContainer->show();
            m_textOptionsContainer->hide();
            m_backgroundOptionsContainer->hide();
            // Panel values are set only when the shape panel exists and the element is still in
            // the card.
            if (m_shapeOptionsVC && picture->element()) {
                m_shapeOptionsVC->setSelectedStickerView(sticker);
                m_shapeOptionsVC->setOpacityValue(picture->element()->opacity);
                m_shapeOptionsVC->setRotationValue(sticker->rotationDegrees());
            }
        } else if (qgraphicsitem_cast<CustomLabel *>(content)) {
            m_textOptionsContainer->show();
            m_shapesOptionsContainer->hide();
            m_backgroundOptionsContainer->hide();
            if (m_textOptionsVC) {
                m_textOptionsVC->setSelectedStickerView(sticker);
                m_textOptionsVC->refreshFromSelection();
            }
        }
    }
}

void EditorVC::deselectAll()
{
    m_shapesOptionsContainer->hide();
    m_textOptionsContainer->hide();
    m_backgroundOptionsContainer->hide();
    if (m_selectedStickerView)
        m_selectedStickerView->hideEditingHandles();
    m_selectedStickerView = nullptr;
}

void EditorVC::handleTap(StickerView *sticker)
{
    m_selectedStickerView = sticker;
    updateSelection();
}

void EditorVC::handleDoubleTap(StickerView *sticker)
{
    handleTap(sticker);
    // The double-tap first selects; only a text sticker then goes on to open the text screen.
    auto *label = m_selectedStickerView
        ? qgraphicsitem_cast<CustomLabel *>(m_selectedStickerView->contentItem())
        : nullptr;
    const Storyboard *board = storyboard();
    if (!label || !board)
        return;
    // The text screen is made from the storyboard by name. A missing entry, or a screen of another
    // type, leaves the double-tap as a plain selection.
    auto *editText = qobject_cast<EditTextVC *>(board->instantiate(QStringLiteral("EditTextVC")));
    if (!editText)
        return;
    editText->setTextForEdit(label->text());
    // The editor is the text screen's delegate, so Save comes back through updateSelectedText.
    editText->setDelegate(this);
    present(editText, PresentationStyle::Modal, true);
}

void EditorVC::handleMainViewTap()
{
    deselectAll();
}

void EditorVC::updateSelectedText(const QString &text)
{
    // Only a selected text element that is still in the card is edited; otherwise the call does
    // nothing.
    const std::optional<quint64> id = selectedId(CustomLabel::Type);
    CardElement *element = id ? m_card.element(*id) : nullptr;
    if (!element)
        return;
    element->text = text;
    // Refitting after the words change writes a font size that suits the new text into the record.
    if (auto *label = qgraphicsitem_cast<CustomLabel *>(m_selectedStickerView->contentItem()))
        label->refit();
    noteCardChanged();
}

void EditorVC::stickerViewDeleteButtonTap(StickerView *)
{
    // Yes deletes whichever sticker is selected when it runs, not the sticker passed in, and
    // closes the panels either way; No does nothing.
    Alert alert;
    alert.title = tr("Delete");
    alert.message = tr("Are you sure you want to delete?");
    alert.actions = {
        AlertAction{tr("Yes"), AlertAction::Style::Default,
                    [this] {
                        if (m_selectedStickerView) {
                            removeSticker(m_selectedStickerView);
                            noteCardChanged();
                        }
                        deselectAll();
                    }},
        AlertAction{tr("No"), AlertAction::Style::Cancel, {}},
    };
    m_alerts.present(this, alert);
}

void EditorVC::backBtnPressed()
{
    if (NavigationController *navigation = navigationController())
        navigation->pop(true);
}

void EditorVC::undoBtnPressed()
{
    // The button is disabled first and set again from the undo manager only when an undo actually
    // ran.
    m_undoBtn->setEnabled(false);
    if (m_undoManagerDH->canUndo()) {
        m_undoManagerDH->undo();
        updateUndoRedoButtons();
    }
}

void EditorVC::redoBtnPressed()
{
    m_redoBtn->setEnabled(false);
    if (m_undoManagerDH->canRedo()) {
        m_undoManagerDH->redo();
        updateUndoRedoButtons();
    }
}

void EditorVC::updateUndoRedoButtons()
{
    m_undoBtn->setEnabled(m_undoManagerDH->canUndo());
    // Reset is enabled exactly when there is something to undo.
    m_resetBtn->setEnabled(m_undoManagerDH->canUndo());
    m_redoBtn->setEnabled(m_undoManagerDH->canRedo());
}

void EditorVC::resetBtnPressed()
{
    // Clears the background and every element, then reloads from the first source present: an
    // opened card, a JSON template, or a thumbnail URL. With none, the card stays empty and
    // history, selection and change flag are left as they were.
    m_isTemplateLoaded = false;
    m_card.background.picture = Picture();
    refreshBackground();
    removeAllElements();
    if (m_openedCard)
        loadOpenedCard();
    else if (m_isJsonTypeTemplate)
        loadJsonTemplate();
    else if (m_thumbnailUrl)
        loadImageTemplate(*m_thumbnailUrl);
    else
        return;
    // After a reload, the undo history and the saved copies of removed elements are dropped, and
    // the card is marked changed.
    deselectAll();
    m_undoManagerDH->removeAllActions();
    m_removedElements.clear();
    updateUndoRedoButtons();
    noteCardChanged();
}

QImage EditorVC::renderSnapshot() const
{
    // The pixel size is the logical size times ExportScale, rounded up. For example, a 320 by 480
    // canvas at scale 3 gives 960 by 1440. The device pixel ratio lets the card painter work in
    // logical coordinates.
    const QSize pixels(int(std::ceil(m_card.canvasSize.width() * Card::ExportScale)),
                       int(std::ceil(m_card.canvasSize.height() * Card::ExportScale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(Card::ExportScale);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    CardPainter::paintCard(painter, m_card);
    return image;
}

void EditorVC::exportbtnPressed()
{
    // The card is exported with its picture, not before it has arrived.
    if (m_isBackgroundLoading) {
        m_isExportWaiting = true;
        return;
    }
    // The panels close and the handles hide before the snapshot is taken.
    deselectAll();
    m_exportImage = renderSnapshot();
    const Storyboard *board = storyboard();
    NavigationController *navigation = navigationController();
    // Without a storyboard, a navigation controller or an ExportVC entry, the snapshot stays in
    // m_exportImage and no screen is shown.
    if (!board || !navigation || !board->contains(QStringLiteral("ExportVC")))
        return;
    Screen *screen = board->instantiate(QStringLiteral("ExportVC"));
    // The export screen is reached only through CardExporter; a screen that does not implement it
    // is deleted without being shown.
    if (auto *exporter = dynamic_cast<CardExporter *>(screen)) {
        exporter->setExportView(m_card);
        exporter->setExportImage(m_exportImage);
        navigation->push(screen, true);
    } else {
        delete screen;
    }
}

} // namespace velloria
