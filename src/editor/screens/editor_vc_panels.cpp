// EditorVC's panels: embedding the options bar and the three option panels, the bar's two
// additions (a text, a photo), the panels' unrecorded changes, and the desktop's keys and drops.

#include "editor_vc.h"

#include "editor/photo_import.h"
#include "editor/screens/background_options_vc.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/editor_options_vc.h"
#include "editor/screens/shape_options_vc.h"
#include "editor/screens/text_options_vc.h"
#include "platform/screens/progress_overlay.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/photo_picker.h"
#include "platform/system/notification_bus.h"
#include "platform/system/user_defaults.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QVBoxLayout>

namespace velloria {

namespace {

// The panel fills the container edge to edge through a margin-free vertical layout.
void embed(Screen *panel, QWidget *container)
{
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The panel builds its children when it loads; shown afterwards, they show with it even when
    // the editor is already on screen (children added to a shown widget stay hidden).
    panel->loadViewIfNeeded();
    panel->show();
}

// The first local file a drag carries, if any.
QString droppedFile(const QMimeData *mime)
{
    // An empty string means no usable file. It is returned for a null mime object, a drag without
    // URLs, or one whose URLs are all non-local.
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

// Needs a colour picker. Without one, no panel is built and drops stay off.
void EditorVC::embedPanels()
{
    // A second call finds m_editorOptionsVC set and returns, so the panels are never built twice.
    if (!m_panelServices.colorPicker || m_editorOptionsVC)
        return;
    m_editorOptionsVC = new EditorOptionsVC(m_editorOptionsContainer);
    m_editorOptionsVC->setDelegate(this, this);
    embed(m_editorOptionsVC, m_editorOptionsContainer);

    // The text panel gets the editor's own bus when one is set, otherwise the default bus.
    m_textOptionsVC = new TextOptionsVC(*m_panelServices.colorPicker,
                                        m_bus ? *m_bus : NotificationBus::defaultBus(),
                                        m_panelServices.userDefaults, m_textOptionsContainer);
    m_textOptionsVC->setDelegate(this, this);
    embed(m_textOptionsVC, m_textOptionsContainer);

    m_shapeOptionsVC = new ShapeOptionsVC(*m_panelServices.colorPicker, m_shapesOptionsContainer);
    m_shapeOptionsVC->setDelegate(this, this);
    embed(m_shapeOptionsVC, m_shapesOptionsContainer);

    m_backgroundOptionsVC = new BackgroundOptionsVC(m_panelServices, m_backgroundOptionsContainer);
    m_backgroundOptionsVC->setDelegate(this, this);
    embed(m_backgroundOptionsVC, m_backgroundOptionsContainer);
    // Drops are switched on only once the panels exist. dragEnterEvent and dropEvent also check
    // m_editorOptionsVC.
    setAcceptDrops(true);
}

void EditorVC::installShortcuts()
{
    // Each shortcut is a child of the editor and fires only while focus is in the editor or one of
    // its children.
    const auto shortcut = [this](const QKeySequence &keys, auto action) {
        auto *key = new QShortcut(keys, this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, action);
    };
    // The keys act only when the matching button is enabled, so they follow the same rules as the
    // buttons.
    shortcut(QKeySequence::Undo, [this] {
        if (m_undoBtn->isEnabled())
            undoBtnPressed();
    });
    // Both Ctrl+Shift+Z and Ctrl+Y redo.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        shortcut(keys, [this] {
            if (m_redoBtn->isEnabled())
                redoBtnPressed();
        });
    }
    // Delete and Backspace both remove the selected sticker, and do nothing when none is selected.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        shortcut(QKeySequence(key), [this] {
            if (m_selectedStickerView)
                stickerViewDeleteButtonTap(m_selectedStickerView);
        });
    }
    const QList<std::pair<Qt::Key, QPointF>> arrows{{Qt::Key_Up, QPointF(0, -1)},
                                                    {Qt::Key_Down, QPointF(0, 1)},
                                                    {Qt::Key_Left, QPointF(-1, 0)},
                                                    {Qt::Key_Right, QPointF(1, 0)}};
    // Each arrow moves the selection one point. The step is captured by value, so each lambda
    // keeps its own direction.
    for (const auto &[key, step] : arrows)
        shortcut(QKeySequence(key), [this, step] { moveSelectedSticker(step); });
}

void EditorVC::addText()
{
    const QPointF middle = m_mainView->bounds().center();
    CardElement element;
    element.kind = CardElement::Kind::Text;
    // A 210 × 55 frame centred on the canvas. With the middle at (200, 300), the frame starts at
    // (95, 272.5).
    element.setFrame(QRectF(middle.x() - 105, middle.y() - 27.5, 210, 55));
    element.text = tr("Double Tap To Edit");
    element.font = FontSpec{QStringLiteral("Helvetica"), 20};
    element.textColor = QColor(Qt::black);
    m_selectedStickerView = addElement(std::move(element));
    updateSelection();
    noteCardChanged();
}

void EditorVC::openGallery()
{
    PhotoPicker *picker = m_panelServices.photoPicker;
    if (!picker || !picker->isSourceTypeAvailable())
        return;
    // Editing is on only when user defaults exist and hold true under that key, spelled as stored.
    // Without defaults it is off.
    const bool editing = m_panelServices.userDefaults
        && m_panelServices.userDefaults->boolValue(QStringLiteral("isPhotoEditigOn"));
    // The guard drops a photo picked after the editor has gone.
    QPointer<EditorVC> self(this);
    picker->pickPhoto(this, editing, [self](const PickedPhoto &photo) {
        if (self)
            self->addPhoto(photo);
    });
}

void EditorVC::addPhoto(const PickedPhoto &photo)
{
    ProgressOverlay::show(this);
    QPointer<EditorVC> self(this);
    // A rejected import shows the import's alert. An accepted one is placed as an element.
    PhotoImport::start(photo, true, this, [self](const std::optional<Picture> &picture) {
        ProgressOverlay::hide(self);
        if (!picture)
            self->m_alerts.present(self, PhotoImport::rejectedAlert());
        else
            self->addPickedImage(*picture);
    });
}

void EditorVC::addPickedImage(const Picture &picture)
{
    const QPointF middle = m_mainView->bounds().center();
    CardElement element;
    element.kind = CardElement::Kind::Image;
    // A 150 × 150 square centred on the canvas.
    element.setFrame(QRectF(middle.x() - 75, middle.y() - 75, 150, 150));
    element.picture = picture;
    element.tintColor = QColor(Qt::black);
    m_selectedStickerView = addElement(std::move(element));
    updateSelection();
    noteCardChanged();
}

void EditorVC::showBackgroundOptions()
{
    // Clears the selection first, so the background panel opens with no element selected.
    deselectAll();
    m_backgroundOptionsContainer->show();
}

void EditorVC::moveSelectedSticker(const QPointF &step)
{
    // A sticker that maps to no element, or no selection at all, leaves everything unchanged.
    const std::optional<quint64> id = elementId(m_selectedStickerView);
    CardElement *element = id ? m_card.element(*id) : nullptr;
    if (!element)
        return;
    // The frame moves with the transform set aside, so only the centre changes.
    element->center += step;
    refreshElement(*id);
    noteCardChanged();
}

void EditorVC::insertGuestField(const QString &name)
{
    // Works only on a selected label and a name that is not blank. "Dear" with "name" gives "Dear
    // {{name}}". Empty text gives "{{name}}". Text already ending in a space gets no second space.
    const std::optional<quint64> id = selectedId(CustomLabel::Type);
    const CardElement *element = id ? m_card.element(*id) : nullptr;
    if (!element || name.trimmed().isEmpty())
        return;
    QString text = element->text.value_or(QString());
    if (!text.isEmpty() && !text.back().isSpace())
        text += u' ';
    updateSelectedText(text + QStringLiteral("{{") + name + QStringLiteral("}}"));
}

void EditorVC::setStickerTransform(StickerView *sticker, const QTransform &transform)
{
    const std::optional<quint64> id = elementId(sticker);
    CardElement *element = id ? mutableRecord(*id) : nullptr;
    if (!element)
        return;
    // The whole transform is replaced, then the view is refreshed and the change noted.
    element->transform = transform;
    refreshElement(*id);
    noteCardChanged();
}

void EditorVC::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted only once the panels exist and it carries a local file.
    if (m_editorOptionsVC && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void EditorVC::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (!m_editorOptionsVC || path.isEmpty())
        return;
    // A dropped file takes the same import path as a gallery pick, with no second value.
    event->acceptProposedAction();
    addPhoto(PickedPhoto{path, std::nullopt});
}

} // namespace velloria
