/*
 * Builds the background panel: a row of options switches among a colour palette with a picker
 * button, two horizontal picture lists, and a photo import from the album. Each option's action
 * first shows only its own controls. The gradient and texture options start their thumbnail
 * downloads on first show. The BG Image option hides every control and opens the picker. Taps turn
 * into calls on the delegate. The delegate is reached only through delegate(), which returns null
 * once its owner is destroyed. The same check runs again in every asynchronous callback before the
 * delegate is used.
 */
#include "background_options_vc.h"

#include "editor/card.h"
#include "editor/palette_colors.h"
#include "editor/photo_import.h"
#include "editor/screens/background_images_cv_cell.h"
#include "editor/screens/background_vc_properties_delegate.h"
#include "editor/screens/options_collection_view.h"
#include "editor/screens/palette_view.h"
#include "editor/screens/panel_controls.h"
#include "platform/net/image_loader.h"
#include "platform/screens/enter_activation.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/progress_overlay.h"
#include "platform/services/color_picker.h"
#include "platform/services/photo_picker.h"
#include "platform/system/user_defaults.h"

#include <QListWidget>
#include <QToolButton>

namespace velloria {

namespace {

// Backgrounds cover the whole card.
QSize cardPixels(qreal scale)
{
    // A default-constructed Card supplies the canvas size: at scale 2, a 300×400 canvas would ask
    // for 600×800 pixels.
    return (Card().canvasSize * scale).toSize();
}

// The thumbnails ask for their cell's own size, so each is decoded once and the loader keeps its
// small copy on disk for the next time the panel opens.
QSize thumbnailPixels(qreal scale)
{
    // At a device pixel ratio of 2 the 60×60 cell asks for 120×120 pixels.
    return (QSizeF(BackgroundImagesCVCell::CellSize) * scale).toSize();
}

// `itemName` names item n (from 1) for a screen reader: "%1" takes the number.
QListWidget *pictureList(int count, const QString &itemName, QWidget *parent)
{
    // Each of the count rows gets an item up front, so row r always stands for picture r + 1
    // before any image arrives.
    auto *list = new QListWidget(parent);
    list->setItemDelegate(new BackgroundImagesCVCell(list));
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setUniformItemSizes(true);
    list->setMovement(QListView::Static);
    list->setSpacing(4);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With no selection, a tap applies its picture at once and leaves no highlighted cell behind.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    for (int row = 0; row < count; ++row)
        (new QListWidgetItem(list))->setData(Qt::AccessibleTextRole, itemName.arg(row + 1));
    return list;
}

} // namespace

BackgroundOptionsVC::BackgroundOptionsVC(const EditorPanelServices &services, QWidget *parent)
    : Screen(parent),
      m_services(services),
      m_addresses(services.assetBaseUrl),
      m_optionsCV(new OptionsCollectionView(this)),
      m_bgColorCV(new PaletteView(this)),
      m_gradientCV(pictureList(GradientCount, tr("Gradient %1"), this)),
      m_bgImagesCV(pictureList(GeneralCount, tr("Background picture %1"), this)),
      m_colorPickerImage(PanelControls::colorPickerButton(this))
{
    // The panel's four controls are passed to layOut, the same four that showOnly toggles.
    PanelControls::layOut(this, m_optionsCV,
                          {m_bgColorCV, m_colorPickerImage, m_gradientCV, m_bgImagesCV});
    connect(m_bgColorCV, &PaletteView::colorTapped, this, &BackgroundOptionsVC::colorTapped);
    connect(m_colorPickerImage, &QToolButton::clicked, this,
            &BackgroundOptionsVC::colorPickerBtnPressed);
    connect(m_gradientCV, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { gradientTapped(index.row()); });
    connect(m_bgImagesCV, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { generalTapped(index.row()); });
    // Enter on a focused cell applies it just as a click does, so the lists work from the
    // keyboard.
    activateOnEnter(m_gradientCV,
                    [this](const QModelIndex &index) { gradientTapped(index.row()); });
    activateOnEnter(m_bgImagesCV,
                    [this](const QModelIndex &index) { generalTapped(index.row()); });
    // Both lists are marked because BackgroundImagesCVCell draws its own focus ring.
    FocusRing::markPaintsOwnRing(m_gradientCV);
    FocusRing::markPaintsOwnRing(m_bgImagesCV);
}

// The owner is held in a QPointer, so the raw delegate pointer is ignored once the owner is
// destroyed.
void BackgroundOptionsVC::setDelegate(BackgroundVCPropertiesDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    m_delegateOwner = owner;
}

BackgroundVCPropertiesDelegate *BackgroundOptionsVC::delegate() const
{
    return m_delegateOwner ? m_delegate : nullptr;
}

void BackgroundOptionsVC::viewDidLoad()
{
    // Each entry gives a translated title, a fixed key and the action run when the option is
    // chosen.
    m_optionsModel = {
        {tr("Color"), QStringLiteral("Color"),
         [this] { showOnly({m_bgColorCV, m_colorPickerImage}); }},
        {tr("Gradient"), QStringLiteral("GradientImage"),
         [this] {
             showOnly({m_gradientCV});
             loadThumbnails(m_gradientCV);
         }},
        {tr("Texture"), QStringLiteral("TextureImage"),
         [this] {
             showOnly({m_bgImagesCV});
             loadThumbnails(m_bgImagesCV);
         }},
        {tr("BG Image"), QStringLiteral("BgImage"),
         [this] {
             showOnly({});
             bgImagePressed();
         }},
    };
    // The same teal is passed for both colour arguments of reload.
    const QColor teal = QColor::fromRgbF(0.0f, 0.7206591f, 0.6634949f, 1.0f);
    m_optionsCV->reload(m_optionsModel, teal, teal);
    // The panel opens on the colour option's controls.
    showOnly({m_bgColorCV, m_colorPickerImage});
}

void BackgroundOptionsVC::showOnly(std::initializer_list<QWidget *> shown)
{
    // Each of the four controls is visible only if it is in shown, so an empty list hides them
    // all.
    for (QWidget *control : {static_cast<QWidget *>(m_bgColorCV),
                             static_cast<QWidget *>(m_colorPickerImage),
                             static_cast<QWidget *>(m_gradientCV),
                             static_cast<QWidget *>(m_bgImagesCV)})
        control->setVisible(std::find(shown.begin(), shown.end(), control) != shown.end());
}

void BackgroundOptionsVC::loadThumbnails(QListWidget *list)
{
    // The property is set only once loads begin, so a list is fetched once per panel; with no
    // loader nothing is fetched and nothing is marked.
    if (!m_services.imageLoader || list->property("thumbnailsStarted").toBool())
        return;
    list->setProperty("thumbnailsStarted", true);
    const bool gradients = list == m_gradientCV;
    for (int row = 0; row < list->count(); ++row) {
        // Server pictures are numbered from 1, so row 0 asks for picture 1.
        const QString address = gradients ? m_addresses.makeGradientBackgroundUrl(row + 1)
                                          : m_addresses.makeGeneralBackgroundUrl(row + 1);
        const std::optional<QUrl> url = AssetAddresses::toUrl(address);
        // A row whose address is not a valid URL gets no loading flag and stays blank.
        if (!url)
            continue;
        QListWidgetItem *item = list->item(row);
        // The loading flag is set before the request, so the cell shows the arc until the callback
        // clears it.
        item->setData(BackgroundImagesCVCell::LoadingRole, true);
        m_services.imageLoader->load(*url, thumbnailPixels(list->devicePixelRatioF()), list,
                                     [item](Result<QImage> image) {
            // The flag is cleared on failure too; a failed row then has neither role and draws
            // nothing.
            item->setData(BackgroundImagesCVCell::LoadingRole, false);
            if (image)
                item->setData(BackgroundImagesCVCell::PictureRole, *image);
        });
    }
}

void BackgroundOptionsVC::colorTapped(int row)
{
    // Rows outside the palette are ignored, as are taps when no delegate is set or its owner is
    // gone.
    if (BackgroundVCPropertiesDelegate *target = delegate(); target && row >= 0
                                                             && row < paletteColors().size())
        target->changeBackgroundColor(paletteColors()[row]);
}

void BackgroundOptionsVC::colorPickerBtnPressed()
{
    if (!m_services.colorPicker)
        return;
    // The picker reports later, possibly after the panel is gone, so the callback checks this
    // guard first.
    QPointer<BackgroundOptionsVC> self(this);
    m_services.colorPicker->pickColor(this, Qt::black, [self](const QColor &color) {
        if (!self)
            return;
        if (BackgroundVCPropertiesDelegate *target = self->delegate())
            target->changeBackgroundColor(color);
    });
}

void BackgroundOptionsVC::gradientTapped(int row)
{
    applyPicture(m_addresses.makeGradientBackgroundUrl(row + 1));
}

void BackgroundOptionsVC::generalTapped(int row)
{
    applyPicture(m_addresses.makeGeneralBackgroundUrl(row + 1));
}

void BackgroundOptionsVC::applyPicture(const QString &address)
{
    // Nothing is requested when there is no one to apply it or nothing to load with.
    if (!delegate() || !m_services.imageLoader)
        return;
    const std::optional<QUrl> url = AssetAddresses::toUrl(address);
    if (!url)
        return;
    // The full picture is fetched at the card's export size, not the thumbnail size.
    m_services.imageLoader->load(*url, cardPixels(Card::ExportScale), this,
                                 [this](Result<QImage> image) {
        // The delegate is looked up again on completion, because its owner may have gone while the
        // download ran.
        BackgroundVCPropertiesDelegate *target = delegate();
        if (!target)
            return;
        if (image)
            target->setBackgroundImage(Picture::fromBitmap(*image));
        else
            target->setBackgroundImage(std::nullopt);
    });
}

void BackgroundOptionsVC::bgImagePressed()
{
    PhotoPicker *picker = m_services.photoPicker;
    if (!picker || !picker->isSourceTypeAvailable())
        return;
    // Without user defaults, editing in the picker is off; the key name is used as it stands.
    const bool editing = m_services.userDefaults
        && m_services.userDefaults->boolValue(QStringLiteral("isPhotoEditigOn"));
    QPointer<BackgroundOptionsVC> self(this);
    picker->pickPhoto(this, editing, [self](const PickedPhoto &photo) {
        if (!self)
            return;
        // The window is captured once, so the same window's overlay is hidden when the import
        // ends.
        QWidget *over = self->window();
        ProgressOverlay::show(over);
        // false skips the 7,000,000-byte rule; and since PhotoImport runs done only while self
        // lives, the callback uses self without a check.
        PhotoImport::start(photo, false, self, [self, over](const std::optional<Picture> &picture) {
            ProgressOverlay::hide(over);
            // A photo that cannot be read leaves the background as it was, without a word: the
            // size alert belongs to the Gallery, which has a size rule.
            if (!picture)
                return;
            if (BackgroundVCPropertiesDelegate *target = self->delegate())
                target->changeBackgroundPhoto(*picture);
        });
    });
}

} // namespace velloria
