/*
 * Builds and runs the export screen: a preview, two chooser tiles that open a bottom sheet of
 * rows, Save and Share tiles, a guest list button and print options shown only for PDF.
 * eventFilter() turns a left press and release on the same tile, or Enter and Space, into
 * tileTapped(). The sheet's rows are ExportCollectionViewCell widgets reused by reloadData() and
 * filled by cellForItem() from whichever ExportModal list m_isFormatSelected points at. Picking a
 * row runs its closure, updates the tile label, closes the sheet and refreshes the print options.
 * Save, Share and Print go through imageToHandOn(), which encodes a JPG or PNG or, for PDF, writes
 * and shares the PDF itself and returns nothing.
 */
#include "export_vc.h"

#include "export/canvas_renderer.h"
#include "export/print_pdf_writer.h"
#include "export/print_sheet_painter.h"
#include "export/screens/card_merger.h"
#include "export/screens/export_collection_view_cell.h"
#include "export/screens/export_image_view.h"
#include "export/screens/export_screen_log.h"
#include "export/screens/print_options_view.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/tappable_accessible.h"
#include "platform/screens/tinted_icon.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/photo_library.h"
#include "platform/services/print_controller.h"
#include "platform/services/share_sheet.h"
#include "platform/services/store_review.h"
#include "platform/system/paths.h"
#include "platform/system/resources.h"
#include "platform/system/user_defaults.h"
#include "ui/corner_view.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace velloria {

namespace {

// Height of the sheet's title strip; the title and Close button sit inside it and the rows start
// right below it.
constexpr int SheetHeaderHeight = 52;
// Inset on the sheet's left and right sides, and the gap left under the last row.
constexpr int SheetPadding = 16;

// Grey shared by the chooser strip, the Save and Share tiles, the guest list button and the sheet.
const QColor PanelColor(0xf2, 0xf2, 0xf7);

// Loads a named image from the resources and recolours it to a single tint at the given size.
QIcon symbolIcon(const QString &name, const QColor &tint, const QSize &size)
{
    return tintedIcon(QIcon(Resources::imagePath(name)), tint, size);
}

// Paints the widget's Window colour; without autoFillBackground the palette colour would not be
// drawn behind its children.
void fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// Small grey caption shown above a chooser's current value.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x6e, 0x6e, 0x73));
    label->setPalette(palette);
    return label;
}

// Bold text showing a chooser's current pick; its text is later compared with row names.
QLabel *valueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(17);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The PDF of the card as the print options make it.
// A print-ready PDF holds one sheet with the card in every place of it, as Print prints it.
std::optional<Error> writeCardPdf(const Card &card, const PrintOptions &options, const QString &path)
{
    // Plain options write the card alone through the canvas renderer; only whether it succeeded is
    // used, not the returned bytes.
    if (options.isPlain()) {
        const Result<QByteArray> written = CanvasRenderer::writePdf(card, path);
        return written ? std::nullopt : std::optional(written.error());
    }
    // A layout that cannot hold the options returns its error before the writer is created.
    const Result<PrintLayout> layout = PrintLayout::make(card.canvasSize, options);
    if (!layout)
        return layout.error();
    PrintPdfWriter writer(path, *layout);
    // One addCard per slot fills the sheet: a layout with four slots adds the card four times; the
    // first failure is returned and finish() is not reached.
    for (qsizetype i = 0; i < layout->cardSlots().size(); ++i) {
        if (std::optional<Error> error = writer.addCard(card))
            return error;
    }
    return writer.finish();
}

// The quality as the screen shows it; shownQuality() stays the English key velloria-cli reads.
QString shownQuality(QualityType quality)
{
    // Translated text for the screen; rows, the quality label and cellForItem() all compare
    // against this same text, so they must all come from here.
    switch (quality) {
    case QualityType::Low:
        return ExportVC::tr("Low");
    case QualityType::Medium:
        return ExportVC::tr("Medium");
    case QualityType::High:
        return ExportVC::tr("High");
    }
    // Any value not listed above gives empty text.
    return {};
}

} // namespace

// The children are made in the initialiser list so buildLayout() and buildBottomSheet() find them;
// the labels start as JPG and Low, matching the defaults of m_formatType and m_qualityType.
ExportVC::ExportVC(ExportServices services, QWidget *parent)
    : Screen(parent),
      m_services(std::move(services)),
      m_exportImageView(new ExportImageView(this)),
      m_exportStackView(new CornerView(this)),
      m_chooseFormatView(new CornerView(m_exportStackView)),
      m_formatLbl(valueLabel(formatName(FormatType::JPG), m_chooseFormatView)),
      m_chooseImageQualityView(new CornerView(m_exportStackView)),
      m_qualityLbl(valueLabel(shownQuality(QualityType::Low), m_chooseImageQualityView)),
      m_bottomView(new QWidget(this)),
      m_bottomTitle(new QLabel(m_bottomView)),
      m_closeBtn(new QPushButton(m_bottomView)),
      m_collectionViewExportSetting(new QWidget(m_bottomView)),
      m_listLayout(new QVBoxLayout(m_collectionViewExportSetting))
{
    setHidesBottomBarWhenPushed(true);
    buildLayout();
    buildBottomSheet();
    // The saved choice is restored before the signal is connected, so a choiceChanged emitted
    // while restoring does not reach printOptionsChanged().
    m_printOptionsView->setChoice(PrintChoice::load(m_services.defaults));
    connect(m_printOptionsView, &PrintOptionsView::choiceChanged, this,
            &ExportVC::printOptionsChanged);
    // Sets the options' visibility for the starting format and Save and Share's enabled state.
    showPrintOptions();
}

ExportVC::~ExportVC() = default;

QString ExportVC::pdfPath() const
{
    return m_services.documentsDir + QStringLiteral("/Logo.pdf");
}

// A grey tile with a 26-pixel black symbol over a bold caption; taps reach it through
// eventFilter(), installed in viewDidLoad().
CornerView *ExportVC::makeTile(const QString &symbol, const QString &title)
{
    auto *tile = new CornerView(this);
    fillBackground(tile, PanelColor);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(64);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    auto *icon = new QLabel(tile);
    icon->setPixmap(symbolIcon(symbol, Qt::black, QSize(26, 26)).pixmap(QSize(26, 26)));
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(title, tile);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(icon);
    layout->addWidget(label);
    return tile;
}

void ExportVC::buildLayout()
{
    fillBackground(this, Qt::white);

    auto *chooserRow = new QHBoxLayout(m_exportStackView);
    chooserRow->setContentsMargins(8, 8, 8, 8);
    chooserRow->setSpacing(8);
    // Both choosers get the same white rounded card holding a caption over its value label, with
    // equal stretch in the row.
    const std::pair<CornerView *, std::pair<QString, QLabel *>> choosers[] = {
        {m_chooseFormatView, {tr("Format"), m_formatLbl}},
        {m_chooseImageQualityView, {tr("Quality"), m_qualityLbl}},
    };
    for (const auto &[view, content] : choosers) {
        fillBackground(view, Qt::white);
        view->setCornerRadius(8);
        view->setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        column->addWidget(captionLabel(content.first, view));
        column->addWidget(content.second);
        chooserRow->addWidget(view, 1);
    }
    fillBackground(m_exportStackView, PanelColor);

    // Created here, not in the initialiser list; the constructor uses it right after buildLayout()
    // returns.
    m_printOptionsView = new PrintOptionsView(this);

    m_saveView = makeTile(QStringLiteral("square.and.arrow.down"), tr("Save"));
    m_shareView = makeTile(QStringLiteral("square.and.arrow.up"), tr("Share"));
    // The tiles take taps through eventFilter(); a screen reader presses them as buttons, named by
    // their captions, the choosers telling their current choice as the description.
    const std::pair<QWidget *, void (ExportVC::*)()> pressable[] = {
        {m_chooseFormatView, &ExportVC::handleChooseFormatViewTap},
        {m_chooseImageQualityView, &ExportVC::handleChooseImageQualityViewTap},
        {m_saveView, &ExportVC::handleSaveViewTap},
        {m_shareView, &ExportVC::handleShareViewTap},
    };
    // The init-capture copies the member-function pointer into the lambda, so an assistive press
    // calls the same handler a click does.
    for (const auto &[tile, handler] : pressable) {
        TappableAccessible::makePressable(tile, QAccessible::Button,
                                          [this, handler = handler] { (this->*handler)(); });
    }
    m_chooseFormatView->setAccessibleName(tr("Format"));
    m_chooseImageQualityView->setAccessibleName(tr("Quality"));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addWidget(m_saveView, 1);
    tiles->addWidget(m_shareView, 1);

    // A flat button painted with the panel grey and black text through its palette.
    m_guestListBtn = new QPushButton(tr("Guest list…"), this);
    m_guestListBtn->setObjectName(QStringLiteral("guestListButton"));
    m_guestListBtn->setCursor(Qt::PointingHandCursor);
    m_guestListBtn->setFlat(true);
    m_guestListBtn->setMinimumHeight(44);
    QFont guestFont = m_guestListBtn->font();
    guestFont.setPixelSize(15);
    guestFont.setBold(true);
    m_guestListBtn->setFont(guestFont);
    m_guestListBtn->setAutoFillBackground(true);
    QPalette guestPalette = m_guestListBtn->palette();
    guestPalette.setColor(QPalette::Window, PanelColor);
    guestPalette.setColor(QPalette::ButtonText, Qt::black);
    m_guestListBtn->setPalette(guestPalette);
    connect(m_guestListBtn, &QPushButton::clicked, this, &ExportVC::handleGuestListTap);

    // Only the preview has stretch, so it takes all height left over by the fixed rows below it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(m_exportImageView, 1);
    layout->addWidget(m_exportStackView);
    layout->addWidget(m_printOptionsView);
    layout->addLayout(tiles);
    layout->addWidget(m_guestListBtn);
}

// The sheet is a hidden child of the screen, placed by hand in placeBottomSheet(); Close and
// Escape both close it.
void ExportVC::buildBottomSheet()
{
    fillBackground(m_bottomView, PanelColor);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    QFont titleFont = m_bottomTitle->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_bottomTitle->setFont(titleFont);
    m_closeBtn->setText(tr("Close"));
    m_closeBtn->setFlat(true);
    connect(m_closeBtn, &QPushButton::clicked, this, &ExportVC::closeBottomSheet);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_bottomView);
    // Escape acts only while focus is inside the sheet, not from elsewhere on the screen.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ExportVC::closeBottomSheet);

    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // The trailing stretch keeps the rows at the top; reloadData() inserts cells before it by
    // index.
    m_listLayout->addStretch(1);
    m_bottomView->hide();
}

// Needs the widgets the constructor built; sets up the navigation bar, the tiles' input and both
// chooser lists.
void ExportVC::viewDidLoad()
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    navigationItem()->setTitle(tr("Export"));
    m_services.storeReview.requestReview(this);

    const QIcon printing(Resources::imagePath(QStringLiteral("printing")));
    navigationItem()->setRightBarButton(
        BarButton{tr("Print"), printing, QSize(35, 35), Qt::black, [this] { rightBtnPressed(); }});
    const QIcon back(Resources::imagePath(QStringLiteral("arrow.backward")));
    navigationItem()->setLeftBarButton(
        BarButton{tr("Back"), back, QSize(28, 22), Qt::black, [this] { leftBtnPressed(); }});

    for (CornerView *view : {m_exportStackView, m_saveView, m_shareView})
        view->setCornerRadius(5);
    for (QWidget *view : {static_cast<QWidget *>(m_chooseFormatView),
                          static_cast<QWidget *>(m_chooseImageQualityView),
                          static_cast<QWidget *>(m_saveView), static_cast<QWidget *>(m_shareView)}) {
        // With the filter installed, eventFilter() sees these tiles' mouse and key events before
        // they do.
        view->installEventFilter(this);
        // Tab stops that Enter or Space press as a click does; a click leaves focus alone.
        view->setFocusPolicy(Qt::TabFocus);
    }

    // Rows run JPG, PNG, PDF; cellForItem() recomputes isSelected from m_formatType, so these
    // flags only set the starting state.
    m_formatModal = {
        {formatName(FormatType::JPG), tr("Best For Sharing with no transparency."), true,
         [this] { m_formatType = FormatType::JPG; }},
        {formatName(FormatType::PNG), tr("Best Image with transparency."), false,
         [this] { m_formatType = FormatType::PNG; }},
        {formatName(FormatType::PDF), tr("Best for printing."), false,
         [this] { m_formatType = FormatType::PDF; }},
    };
    // Each reloadData() draws the list m_isFormatSelected points at, which at load is the format
    // list.
    reloadData();
    m_qualityModal = {
        {shownQuality(QualityType::Low), {}, true, [this] { m_qualityType = QualityType::Low; }},
        {shownQuality(QualityType::Medium), {}, false,
         [this] { m_qualityType = QualityType::Medium; }},
        {shownQuality(QualityType::High), {}, false, [this] { m_qualityType = QualityType::High; }},
    };
    reloadData();

    m_bottomView->hide();
    // The snapshot set before loading goes to the preview; a later setExportImage() only changes
    // the stored image.
    m_exportImageView->setImage(m_exportImage);
}

void ExportVC::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    // The bar is shown again on every appearance, animated as the appearance is.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

// Only the four tiles are handled here; events for any other watched object go to Screen.
bool ExportVC::eventFilter(QObject *watched, QEvent *event)
{
    const bool isTile = watched == m_chooseFormatView || watched == m_chooseImageQualityView
        || watched == m_saveView || watched == m_shareView;
    if (!isTile)
        return Screen::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Space;
        // Other keys, and Enter or Space held with Ctrl or Alt, pass on to Screen.
        if (!press || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return Screen::eventFilter(watched, event);
        tileTapped(static_cast<QWidget *>(watched));
        return true;
    }
    // A double click counts as a press, so a quick second click still ends in a tap on release.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Taken, so the release comes back to the same view.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_pressedTile = static_cast<QWidget *>(watched);
        // Every mouse press on a tile is consumed, right button included, but only a left press is
        // remembered.
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        // The release must come to the tile the press began on and end inside its rect: press on a
        // tile, drag off and let go, and nothing happens.
        const bool tapped = m_pressedTile == watched
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint());
        // Cleared on each left release, tapped or not, so the next tap needs a new press.
        m_pressedTile = nullptr;
        if (tapped)
            tileTapped(static_cast<QWidget *>(watched));
        return true;
    }
    default:
        return Screen::eventFilter(watched, event);
    }
}

// Anything not a chooser or Save is treated as Share; eventFilter() only passes the four tiles
// here.
void ExportVC::tileTapped(QWidget *tile)
{
    if (tile == m_chooseFormatView)
        handleChooseFormatViewTap();
    else if (tile == m_chooseImageQualityView)
        handleChooseImageQualityViewTap();
    else if (tile == m_saveView)
        handleSaveViewTap();
    else
        handleShareViewTap();
}

void ExportVC::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // The sheet is placed by hand, so it is placed again on every resize of the screen.
    placeBottomSheet();
}

void ExportVC::handleChooseFormatViewTap()
{
    // The flag picks which list the sheet, shownModal(), numberOfItems(), sizeForItem() and
    // didSelectItem() use.
    m_isFormatSelected = true;
    showBottomSheet();
}

void ExportVC::handleChooseImageQualityViewTap()
{
    m_isFormatSelected = false;
    showBottomSheet();
}

void ExportVC::showBottomSheet()
{
    m_bottomTitle->setText(m_isFormatSelected ? tr("Choose Format") : tr("Choose Quality"));
    m_bottomView->show();
    reloadData();
    // From the keyboard the sheet's choices come next, starting at the current one; Escape
    // closes the sheet and focus goes back to the tile that opened it.
    m_sheetOpener = QApplication::focusWidget();
    // The focused row is the one whose name equals the tile's label; with no match it stays row 0.
    // Example: label "PNG" in JPG, PNG, PDF gives row 1.
    const QList<ExportModal> &rows = shownModal();
    const QString chosen = (m_isFormatSelected ? m_formatLbl : m_qualityLbl)->text();
    int current = 0;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].name == chosen)
            current = row;
    }
    // Focus moves only when a cell exists for that row.
    if (current < m_cells.size())
        m_cells[current]->setFocus(Qt::OtherFocusReason);
}

void ExportVC::closeBottomSheet()
{
    // Checked before hiding, since hiding the sheet moves focus out of it.
    const bool hadFocus = m_bottomView->isAncestorOf(QApplication::focusWidget());
    m_bottomView->hide();
    // The opener is held by QPointer, so a deleted one is skipped; focus outside the sheet is left
    // where it was.
    if (hadFocus && m_sheetOpener)
        m_sheetOpener->setFocus(Qt::OtherFocusReason);
}

void ExportVC::leftBtnPressed()
{
    if (NavigationController *navigation = navigationController())
        navigation->pop(true);
}

// Returns a reference into the chosen list, so cellForItem() can write each row's isSelected in
// place.
QList<ExportModal> &ExportVC::shownModal()
{
    return m_isFormatSelected ? m_formatModal : m_qualityModal;
}

int ExportVC::numberOfItems() const
{
    return int((m_isFormatSelected ? m_formatModal : m_qualityModal).size());
}

// Width follows the list widget; the row index is ignored because all rows of one list share a
// height.
QSize ExportVC::sizeForItem(int) const
{
    return QSize(m_collectionViewExportSetting->width(),
                 m_isFormatSelected ? FormatRowHeight : QualityRowHeight);
}

void ExportVC::cellForItem(ExportCollectionViewCell &cell, int row)
{
    QList<ExportModal> &rows = shownModal();
    // Rows outside the shown list are ignored.
    if (row < 0 || row >= rows.size())
        return;
    // The mark follows the current choice, whatever the flags said when the rows were built.
    const QString current = m_isFormatSelected ? formatName(m_formatType)
                                               : shownQuality(m_qualityType);
    ExportModal &modal = rows[row];
    modal.isSelected = modal.name == current;
    cell.nameLbl()->setText(modal.name);
    cell.desc()->setText(modal.desc);
    cell.setSelectedLook(modal.isSelected);
    // Format rows lift the name 8 pixels to make room for the description; quality rows have none
    // and keep it centred.
    cell.setNameTopConstraint(m_isFormatSelected ? -8 : 0);
}

void ExportVC::didSelectItem(int row)
{
    QList<ExportModal> &rows = shownModal();
    if (row < 0 || row >= rows.size())
        return;
    // The row's closure first updates m_formatType or m_qualityType, then the tile takes the row's
    // name, the sheet closes and the print options are redrawn for the new format.
    const ExportModal picked = rows.at(row);
    if (picked.selection)
        picked.selection();
    (m_isFormatSelected ? m_formatLbl : m_qualityLbl)->setText(picked.name);
    closeBottomSheet();
    // Switching to or from PDF shows or hides the print options and updates whether Save and Share
    // are enabled.
    showPrintOptions();
}

// Cells are only added, never deleted: the pool grows to the largest count seen and cells past the
// current count are hidden. Three rows in each list means three cells.
void ExportVC::reloadData()
{
    const int count = numberOfItems();
    while (m_cells.size() < count) {
        auto *cell = new ExportCollectionViewCell(m_collectionViewExportSetting);
        m_listLayout->insertWidget(int(m_cells.size()), cell);
        // The row is found at tap time from the cell's place in m_cells, so a reused cell selects
        // whatever row it now shows.
        connect(cell, &ExportCollectionViewCell::tapped, this, [this, cell] {
            didSelectItem(int(m_cells.indexOf(cell)));
        });
        m_cells.append(cell);
    }
    for (int row = 0; row < m_cells.size(); ++row) {
        ExportCollectionViewCell *cell = m_cells.at(row);
        cell->setVisible(row < count);
        if (row < count) {
            // The fixed height keeps the list's layout matching the height placeBottomSheet()
            // computes for it.
            cell->setFixedHeight(sizeForItem(row).height());
            cellForItem(*cell, row);
        }
    }
    // The sheet's height depends on the row count, so it is placed again after every reload.
    placeBottomSheet();
}

ExportCollectionViewCell *ExportVC::visibleCell(int row) const
{
    // A cell beyond the shown rows still exists but gives null here.
    if (row < 0 || row >= numberOfItems() || row >= m_cells.size())
        return nullptr;
    return m_cells.at(row);
}

void ExportVC::placeBottomSheet()
{
    // Example: the format sheet has 3 rows × 75 = 225, so it is 52 + 225 + 16 = 293 pixels tall;
    // the quality sheet is 52 + 180 + 16 = 248, both anchored to the bottom edge.
    const int rowsHeight =
        numberOfItems() * (m_isFormatSelected ? FormatRowHeight : QualityRowHeight);
    const int sheetHeight = SheetHeaderHeight + rowsHeight + SheetPadding;
    m_bottomView->setGeometry(0, height() - sheetHeight, width(), sheetHeight);
    const int inner = width() - 2 * SheetPadding;
    // The title leaves 80 pixels for Close, which is 80 wide and 32 high, 10 pixels in from the
    // strip's top and bottom.
    m_bottomTitle->setGeometry(SheetPadding, 0, inner - 80, SheetHeaderHeight);
    m_closeBtn->setGeometry(width() - SheetPadding - 80, 10, 80, SheetHeaderHeight - 20);
    m_collectionViewExportSetting->setGeometry(SheetPadding, SheetHeaderHeight, inner, rowsHeight);
    // Raised so it is drawn above the tiles and preview it overlaps.
    m_bottomView->raise();
}

// Renders the card afresh each time rather than reusing the preview snapshot; anything but JPG is
// encoded as PNG, and only JPG uses the quality.
std::optional<ExportVC::RenderedImage> ExportVC::renderImage() const
{
    if (!m_exportView)
        return std::nullopt;
    const QImage image = CanvasRenderer::renderImage(*m_exportView);
    RenderedImage rendered;
    if (m_formatType == FormatType::JPG) {
        rendered.encoded =
            CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(m_qualityType));
        rendered.suffix = QStringLiteral("jpg");
    } else {
        rendered.encoded = CanvasRenderer::encodePng(image);
        rendered.suffix = QStringLiteral("png");
    }
    // An empty encoding counts as failure, so the caller does nothing.
    if (rendered.encoded.isEmpty())
        return std::nullopt;
    return rendered;
}

void ExportVC::makePdf()
{
    if (!m_exportView)
        return;
    // An empty result from Paths::ensured() ends the export with only a console warning.
    if (Paths::ensured(m_services.documentsDir).isEmpty()) {
        qCWarning(lcExportScreen).noquote()
            << "The PDF was not written: no folder at" << m_services.documentsDir;
        return;
    }
    const std::optional<Error> failed =
        writeCardPdf(*m_exportView, m_printOptionsView->choice().options(), pdfPath());
    if (failed) {
        qCWarning(lcExportScreen).noquote() << "The PDF was not written:" << failed->message;
        return;
    }
    // The file is offered by path only after it was written without error.
    m_services.shareSheet.present(this, ShareItem::file(pdfPath()));
}

std::optional<ExportVC::RenderedImage> ExportVC::imageToHandOn()
{
    if (!m_exportView)
        return std::nullopt;
    // PDF never yields an image: the PDF is made and shared here unless the print-ready layout
    // refuses it, and the caller gets nothing to act on.
    if (m_formatType == FormatType::PDF) {
        if (!printOptionsRefused())
            makePdf();
        return std::nullopt;
    }
    return renderImage();
}

void ExportVC::handleSaveViewTap()
{
    const std::optional<RenderedImage> rendered = imageToHandOn();
    if (!rendered)
        return;
    // If the screen is deleted before the library answers, the QPointer makes the callback do
    // nothing.
    QPointer<ExportVC> self(this);
    m_services.photoLibrary.saveImage(rendered->encoded, rendered->suffix,
                                      [self](const std::optional<Error> &error) {
                                          if (self)
                                              self->imageDidFinishSaving(error);
                                      });
}

void ExportVC::imageDidFinishSaving(const std::optional<Error> &error)
{
    if (error) {
        qCWarning(lcExportScreen).noquote() << "Saving to photos failed:" << error->message;
        // A failure shows a one-button alert and asks for no review.
        m_services.alerts.present(
            this, Alert{tr("Error"), tr("Please try again."), {AlertAction{tr("OK")}}});
        return;
    }
    // Success is counted towards a review, and the review is asked for only after the user taps
    // Ok.
    m_services.storeReview.noteSuccess();
    QPointer<ExportVC> self(this);
    m_services.alerts.present(this, Alert{tr("Saved"), tr("Succesfully saved to photos."),
                                          {AlertAction{tr("Ok"), AlertAction::Style::Default,
                                                       [self] {
                                                           if (self)
                                                               self->requestReviewLater();
                                                       }}}});
}

void ExportVC::handleShareViewTap()
{
    const std::optional<RenderedImage> rendered = imageToHandOn();
    if (!rendered)
        return;
    QPointer<ExportVC> self(this);
    m_services.shareSheet.present(this, ShareItem::image(rendered->encoded, rendered->suffix),
                                  [self](bool completed) {
                                      if (!completed || !self)
                                          return;
                                      self->m_services.storeReview.noteSuccess();
                                      self->requestReviewLater();
                                  });
}

void ExportVC::handleGuestListTap()
{
    const Storyboard *board = storyboard();
    NavigationController *navigation = navigationController();
    // Nothing happens without a card, a storyboard, a navigation controller or a registered
    // "GuestListVC".
    if (!m_exportView || !board || !navigation || !board->contains(QStringLiteral("GuestListVC")))
        return;
    Screen *screen = board->instantiate(QStringLiteral("GuestListVC"));
    // The screen must be a CardMerger to take the card; otherwise it is deleted unused.
    if (auto *merger = dynamic_cast<CardMerger *>(screen)) {
        merger->setMergeCard(*m_exportView);
        navigation->push(screen, true);
    } else {
        delete screen;
    }
}

void ExportVC::rightBtnPressed()
{
    // Print-ready sheets are printed from the layout; any other PDF goes through imageToHandOn(),
    // which shares the PDF and returns nothing, so nothing is sent to the printer.
    if (m_formatType == FormatType::PDF && m_printOptionsView->choice().printsSheets()) {
        printSheet();
        return;
    }
    const std::optional<RenderedImage> rendered = imageToHandOn();
    if (!rendered)
        return;
    if (!m_services.printController.isPrintingAvailable()) {
        qCInfo(lcExportScreen).noquote() << "Printing is not available.";
        return;
    }
    // What is printed is the encoded picture, as saving and sharing hand it on.
    const QImage printed = QImage::fromData(rendered->encoded);
    if (!printed.isNull())
        m_services.printController.printImage(this, printed);
}

// Returns silently when there is no card, the layout fails or printing is unavailable.
void ExportVC::printSheet()
{
    if (!m_exportView)
        return;
    const Result<PrintLayout> layout = printLayout();
    if (!layout)
        return;
    if (!m_services.printController.isPrintingAvailable()) {
        qCInfo(lcExportScreen).noquote() << "Printing is not available.";
        return;
    }
    m_services.printController.printSheet(
        this, layout->sheetSize(),
        [card = *m_exportView, sheet = layout.value()](QPainter &painter) {
            PrintSheetPainter::paintSheet(painter, card, sheet);
        });
}

Result<PrintLayout> ExportVC::printLayout() const
{
    // Without a card the layout is computed from a default Card's canvas size, so the options can
    // still be checked and refused.
    const QSizeF cardSize = m_exportView ? m_exportView->canvasSize : Card().canvasSize;
    return PrintLayout::make(cardSize, m_printOptionsView->choice().options());
}

bool ExportVC::printOptionsRefused() const
{
    // Refused only when PDF is chosen, print-ready is on and the layout cannot be made.
    return m_formatType == FormatType::PDF && m_printOptionsView->choice().printReady
        && !printLayout();
}

void ExportVC::printOptionsChanged()
{
    // Each change is saved at once, then the refusal message and the tiles are updated.
    m_printOptionsView->choice().save(m_services.defaults);
    showPrintOptions();
}

void ExportVC::showPrintOptions()
{
    const bool pdf = m_formatType == FormatType::PDF;
    m_printOptionsView->setVisible(pdf);
    const Result<PrintLayout> layout = printLayout();
    // The same test as printOptionsRefused(), reusing the layout already made so its error message
    // can be shown.
    const bool refused = pdf && m_printOptionsView->choice().printReady && !layout;
    // Empty text clears any earlier refusal.
    m_printOptionsView->setRefusal(refused ? layout.error().message : QString());
    m_saveView->setEnabled(!refused);
    m_shareView->setEnabled(!refused);
}

void ExportVC::requestReviewLater()
{
    // Queued so the request runs after the current event, such as the alert's button press, has
    // finished.
    QMetaObject::invokeMethod(
        this, [this] { m_services.storeReview.requestReview(this); }, Qt::QueuedConnection);
}

} // namespace velloria
