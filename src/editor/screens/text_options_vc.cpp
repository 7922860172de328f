/*
 * Builds the text options panel and passes its controls' actions to the editor through a
 * TextPropertiesDelegate, which is reached only while its owner object lives. viewDidLoad fills
 * the option strip, and each option shows one set of controls through showOnly. Taps and slider
 * moves call the delegate. refreshFromSelection and the bus's "updateValues" notice read the
 * selected sticker back into the sliders with their signals blocked, so the reading never comes
 * back as an edit. The font list highlights the selected text's family and glides to it, and the
 * insert-field menu is rebuilt from the remembered guest-list columns each time it opens.
 */
#include "text_options_vc.h"

#include "editor/card.h"
#include "editor/palette_colors.h"
#include "editor/screens/card_element_item.h"
#include "editor/screens/custom_label.h"
#include "editor/screens/fonts_collection_view_cell.h"
#include "editor/screens/move_controls_view.h"
#include "editor/screens/options_collection_view.h"
#include "editor/screens/palette_view.h"
#include "editor/screens/panel_controls.h"
#include "editor/screens/text_properties_delegate.h"
#include "platform/screens/enter_activation.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/sticker_view.h"
#include "platform/services/color_picker.h"
#include "platform/system/font_resolver.h"
#include "platform/system/notification_bus.h"
#include "platform/system/user_defaults.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velloria {

namespace {

// Where the export screen's guest-list panel leaves the columns of the list it last read.
const QString GuestListColumnsKey = QStringLiteral("guestListColumns");

} // namespace

// Every control is parented to this panel, except the font cell (parented to the list) and the
// menu (parented to its button), so each is deleted with its parent. The initialiser order follows
// the header's member order: m_fontCell, m_fontScroll and m_insertFieldMenu use members declared
// before them. fontTapped and selectCurrentFont treat a list row as an index into m_arrayOfFonts,
// the installed families read once here.
TextOptionsVC::TextOptionsVC(ColorPicker &colorPicker, NotificationBus &bus,
                             UserDefaults *defaults, QWidget *parent)
    : Screen(parent),
      m_colorPicker(colorPicker),
      m_optionsCV(new OptionsCollectionView(this)),
      m_textColorCV(new PaletteView(this)),
      m_textFontCV(new QListWidget(this)),
      m_fontCell(new FontsCollectionViewCell(m_textFontCV)),
      m_fontScroll(new QPropertyAnimation(m_textFontCV->horizontalScrollBar(), "value", this)),
      m_opacitySlider(PanelControls::opacitySlider(this)),
      m_rotateSlider(PanelControls::rotationSlider(this)),
      m_controlsView(new MoveControlsView(this)),
      m_colorPickerImage(PanelControls::colorPickerButton(this)),
      m_insertFieldBtn(new QToolButton(this)),
      m_insertFieldMenu(new QMenu(m_insertFieldBtn)),
      m_defaults(defaults),
      m_arrayOfFonts(QFontDatabase::families())
{
    PanelControls::setUpFontList(*m_textFontCV, m_fontCell, m_arrayOfFonts);
    // The glide runs for FontScrollDurationMs (250 ms) and eases out, slowing as it reaches the
    // centred row.
    m_fontScroll->setDuration(FontScrollDurationMs);
    m_fontScroll->setEasingCurve(QEasingCurve::OutCubic);
    m_insertFieldBtn->setText(tr("Insert field"));
    m_insertFieldBtn->setMenu(m_insertFieldMenu);
    // InstantPopup opens the menu on any press, because the button has no action of its own.
    m_insertFieldBtn->setPopupMode(QToolButton::InstantPopup);
    m_insertFieldBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_insertFieldBtn->setAutoRaise(true);
    m_insertFieldBtn->setCursor(Qt::PointingHandCursor);
    PanelControls::layOut(this, m_optionsCV,
                          {m_controlsView, m_textFontCV, m_textColorCV, m_colorPickerImage,
                           m_opacitySlider, m_rotateSlider},
                          m_insertFieldBtn);
    // The list may have been chosen since the panel was built: the menu is made as it opens.
    connect(m_insertFieldMenu, &QMenu::aboutToShow, this, &TextOptionsVC::refreshInsertField);

    connect(m_textColorCV, &PaletteView::colorTapped, this, &TextOptionsVC::colorTapped);
    connect(m_textFontCV, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { fontTapped(index.row()); });
    // Clicks and Enter both go through fontTapped, so mouse and keyboard choose a font the same
    // way.
    activateOnEnter(m_textFontCV, [this](const QModelIndex &index) { fontTapped(index.row()); });
    FocusRing::markPaintsOwnRing(m_textFontCV);
    connect(m_colorPickerImage, &QToolButton::clicked, this, &TextOptionsVC::colorPickerBtnPressed);
    connect(m_opacitySlider, &QSlider::valueChanged, this, &TextOptionsVC::textOpacitySlideSetting);
    connect(m_rotateSlider, &QSlider::valueChanged, this, &TextOptionsVC::textRotationSlider);
    // Moves go straight to the delegate and are not recorded for undo; with no live delegate the
    // press is dropped.
    connect(m_controlsView, &MoveControlsView::movePressed, this, [this](QPointF step) {
        if (TextPropertiesDelegate *target = delegate())
            target->moveSelectedSticker(step);
    });
    // On each "updateValues" notice the sliders and the font highlight are read again from the
    // selection.
    bus.observe(QStringLiteral("updateValues"), this, [this] { updateValues(); });
}

// Only owner is watched, through the QPointer; once owner is destroyed delegate() returns null and
// every action below does nothing.
void TextOptionsVC::setDelegate(TextPropertiesDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    m_delegateOwner = owner;
}

TextPropertiesDelegate *TextOptionsVC::delegate() const
{
    return m_delegateOwner ? m_delegate : nullptr;
}

void TextOptionsVC::viewDidLoad()
{
    // Every sub-control except the move buttons starts hidden, so the panel first shows the option
    // strip and the move controls.
    hideAllSubControls();
    // Each entry is a shown title, a fixed identifier and an action. Each action goes through
    // showOnly, which hides the move controls, so they stay hidden once an option is picked.
    m_optionsModel = {
        {tr("Font"), QStringLiteral("Font"),
         [this] {
             showOnly({m_textFontCV});
             // Choosing Font also highlights the selected text's family and scrolls to it.
             selectCurrentFont();
         }},
        {tr("Color"), QStringLiteral("Color"),
         [this] { showOnly({m_textColorCV, m_colorPickerImage}); }},
        {tr("Opacity"), QStringLiteral("Opacity"), [this] { showOnly({m_opacitySlider}); }},
        {tr("Rotate"), QStringLiteral("Rotate"), [this] { showOnly({m_rotateSlider}); }},
    };
    m_optionsCV->reload(m_optionsModel, accentGreen(), accentGreen());
    // A disabled button cannot open its menu, so aboutToShow alone would never enable it again;
    // the refresh here and in refreshFromSelection keeps the enabled state current.
    refreshInsertField();
}

void TextOptionsVC::showOnly(std::initializer_list<QWidget *> shown)
{
    // Each of these six controls is shown exactly when it appears in shown; a control outside this
    // list, such as the insert-field button, keeps its state.
    for (QWidget *control : {static_cast<QWidget *>(m_controlsView),
                             static_cast<QWidget *>(m_textFontCV),
                             static_cast<QWidget *>(m_textColorCV),
                             static_cast<QWidget *>(m_colorPickerImage),
                             static_cast<QWidget *>(m_opacitySlider),
                             static_cast<QWidget *>(m_rotateSlider)})
        control->setVisible(std::find(shown.begin(), shown.end(), control) != shown.end());
}

void TextOptionsVC::hideAllSubControls()
{
    // Unlike showOnly, this leaves the move controls as they are.
    for (QWidget *control : {static_cast<QWidget *>(m_colorPickerImage),
                             static_cast<QWidget *>(m_textFontCV),
                             static_cast<QWidget *>(m_opacitySlider),
                             static_cast<QWidget *>(m_textColorCV),
                             static_cast<QWidget *>(m_rotateSlider)})
        control->hide();
}

const CardElement *TextOptionsVC::selectedText() const
{
    if (!m_selectedStickerView)
        return nullptr;
    // The content is a text only when it casts to CustomLabel; an image sticker or a cleared
    // QPointer gives null.
    auto *label = qgraphicsitem_cast<CustomLabel *>(m_selectedStickerView->contentItem());
    return label ? label->element() : nullptr;
}

void TextOptionsVC::setSliders(const CardElement &text, const StickerView &sticker)
{
    // The blockers stop valueChanged while the sliders are set, so showing a selection does not
    // call the delegate with a new change. Rotation is rounded to the nearest degree, e.g. 44.6
    // becomes 45.
    const QSignalBlocker opacityBlocker(m_opacitySlider);
    const QSignalBlocker rotateBlocker(m_rotateSlider);
    m_opacitySlider->setValue(PanelControls::opacityToSlider(text.opacity));
    m_rotateSlider->setValue(int(std::lround(sticker.rotationDegrees())));
}

void TextOptionsVC::refreshInsertField()
{
    // Without defaults the column list is empty and the button ends up disabled.
    const QStringList columns =
        m_defaults ? m_defaults->value(GuestListColumnsKey).toStringList() : QStringList();
    m_insertFieldMenu->clear();
    for (const QString &column : columns) {
        // Blank or whitespace-only columns add no entry.
        if (column.trimmed().isEmpty())
            continue;
        // A column's "&" is text, not a shortcut mark.
        QAction *action =
            m_insertFieldMenu->addAction(QString(column).replace(u'&', QStringLiteral("&&")));
        // The lambda captures the unescaped column, not the escaped title.
        connect(action, &QAction::triggered, this, [this, column] { insertFieldChosen(column); });
    }
    // any is false when no column produced an entry; the tooltip then explains how to get columns.
    const bool any = !m_insertFieldMenu->isEmpty();
    m_insertFieldBtn->setEnabled(any);
    m_insertFieldBtn->setToolTip(any ? QString()
                                     : tr("Choose a guest list on the export screen first"));
}

void TextOptionsVC::insertFieldChosen(const QString &column)
{
    if (TextPropertiesDelegate *target = delegate())
        target->insertGuestField(column);
}

void TextOptionsVC::refreshFromSelection()
{
    // Sliders and font are set first; hiding the sub-controls last means a new selection starts at
    // the option strip with the move controls showing.
    refreshInsertField();
    // When the selection is not a text, the sliders keep their values.
    if (const CardElement *text = selectedText())
        setSliders(*text, *m_selectedStickerView);
    selectCurrentFont();
    hideAllSubControls();
}

void TextOptionsVC::updateValues()
{
    if (const CardElement *text = selectedText()) {
        setSliders(*text, *m_selectedStickerView);
    } else if (m_selectedStickerView) {
        const QSignalBlocker blocker(m_rotateSlider);
        m_rotateSlider->setValue(int(std::lround(m_selectedStickerView->rotationDegrees())));
    }
    m_textFontCV->viewport()->update();
    selectCurrentFont();
}

void TextOptionsVC::selectCurrentFont()
{
    const CardElement *text = selectedText();
    // Returns with the previous highlight kept when no text is selected, the text has no font, the
    // resolver finds no face for its name, or the face's family is not in the list.
    if (!text || !text->font)
        return;
    const std::optional<FontResolver::Face> face = FontResolver::face(text->font->name);
    if (!face)
        return;
    // The name is resolved to a family first because the list holds families.
    const qsizetype row = m_arrayOfFonts.indexOf(face->family);
    if (row < 0)
        return;
    m_selectedFontIndex = int(row);
    m_fontCell->setHighlightedRow(m_selectedFontIndex);
    m_textFontCV->viewport()->update();
    // The list works out where the row sits centred, unseen by the view; the bar then glides
    // there from where it was.
    QScrollBar *bar = m_textFontCV->horizontalScrollBar();
    // A running glide is stopped first so that from is where the bar really is, not where the old
    // glide was heading.
    m_fontScroll->stop();
    const int from = bar->value();
    int to = from;
    {
        // scrollTo only computes the centred value. For example, if the bar starts at 120,
        // scrollTo sets it to 480, to keeps 480, and the bar is put back at 120 before the glide
        // starts.
        const QSignalBlocker quiet(bar);
        m_textFontCV->scrollTo(m_textFontCV->model()->index(m_selectedFontIndex, 0),
                               QAbstractItemView::PositionAtCenter);
        to = bar->value();
        bar->setValue(from);
    }
    // Already centred: no animation runs.
    if (to == from)
        return;
    m_fontScroll->setStartValue(from);
    m_fontScroll->setEndValue(to);
    m_fontScroll->start();
}

void TextOptionsVC::colorTapped(int row)
{
    // A negative row, or one past the palette's end, is ignored.
    if (TextPropertiesDelegate *target = delegate(); target && row >= 0
                                                     && row < paletteColors().size())
        target->changeTextColor(paletteColors()[row]);
}

void TextOptionsVC::fontTapped(int row)
{
    // A row outside the font list is dropped before any state changes. The highlight updates even
    // without a delegate, but the font itself changes only through the delegate.
    if (row < 0 || row >= m_arrayOfFonts.size())
        return;
    m_selectedFontIndex = row;
    m_fontCell->setHighlightedRow(row);
    m_textFontCV->viewport()->update();
    if (TextPropertiesDelegate *target = delegate())
        target->changeTextFont(m_arrayOfFonts[row]);
}

void TextOptionsVC::colorPickerBtnPressed()
{
    // The picker answers later through the callback, and the QPointer makes a late answer do
    // nothing once this panel is gone. The picker always opens on black, not on the text's own
    // colour.
    QPointer<TextOptionsVC> self(this);
    m_colorPicker.pickColor(this, Qt::black, [self](const QColor &color) {
        if (!self)
            return;
        if (TextPropertiesDelegate *target = self->delegate())
            target->changeTextColor(color);
    });
}

void TextOptionsVC::textOpacitySlideSetting(int value)
{
    // The change goes to the delegate's own selection, not to m_selectedStickerView; PanelControls
    // maps the slider position to an opacity.
    TextPropertiesDelegate *target = delegate();
    if (target && target->selectedStickerView())
        target->changeTextOpacity(target->selectedStickerView(),
                                  PanelControls::sliderToOpacity(value));
}

void TextOptionsVC::textRotationSlider(int value)
{
    // Each slider move hands the delegate a transform that PanelControls builds from the slider's
    // value.
    TextPropertiesDelegate *target = delegate();
    if (target && target->selectedStickerView())
        target->applyTransform(target->selectedStickerView(), PanelControls::rotation(value));
}

} // namespace velloria
