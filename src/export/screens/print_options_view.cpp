/*
 * Builds the Print-ready panel: a white header tile holding the switch, a block of white option
 * tiles in two rows, and a red refusal line. m_choice holds the state. showChoice copies it into
 * the widgets and sets which tiles show. takeChoice is connected to every control's change signal;
 * it reads all controls back into m_choice, reshows it and emits choiceChanged. m_showing keeps
 * the programmatic fill in showChoice from counting as a person's change.
 */
#include "print_options_view.h"

#include "ui/switch_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velloria {

namespace {

// The colours and type of the Format and Quality choosers, so the options read as their rows.
const QColor PanelColor(0xf2, 0xf2, 0xf7);
const QColor CaptionColor(0x6e, 0x6e, 0x73);
const QColor RefusalColor(0xd7, 0x00, 0x15);

void fillBackground(QWidget *widget, const QColor &color)
{
    // Without auto-fill the widget does not paint its Window role, so the palette colour would not
    // show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

void setPixelFont(QWidget *widget, int pixels, bool bold)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

CornerView *whiteTile(QWidget *parent)
{
    // optionTile passes m_optionsView as the parent, so hiding that view hides every option tile
    // at once.
    auto *tile = new CornerView(parent);
    fillBackground(tile, Qt::white);
    tile->setCornerRadius(8);
    return tile;
}

} // namespace

PrintOptionsView::PrintOptionsView(QWidget *parent)
    : CornerView(parent),
      m_printReadySwitch(new SwitchButton(this)),
      m_optionsView(new QWidget(this)),
      m_sheetBox(new QComboBox(this)),
      m_landscapeSwitch(new SwitchButton(this)),
      m_perSheetBox(new QComboBox(this)),
      m_bleedBox(new QSpinBox(this)),
      m_cropMarksSwitch(new SwitchButton(this)),
      m_refusalLbl(new QLabel(this))
{
    setObjectName(QStringLiteral("printOptionsView"));
    fillBackground(this, PanelColor);
    setCornerRadius(5);

    CornerView *header = whiteTile(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    auto *title = new QLabel(tr("Print-ready"), header);
    setPixelFont(title, 17, true);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(m_printReadySwitch);
    m_printReadySwitch->setAccessibleName(title->text());

    // The item data is the enum's integer: showChoice looks it up with findData and takeChoice
    // casts it back, so the order on screen can change freely.
    m_sheetBox->addItem(tr("Card size"), int(PrintOptions::Sheet::Card));
    m_sheetBox->addItem(tr("A4"), int(PrintOptions::Sheet::A4));
    m_sheetBox->addItem(tr("Letter"), int(PrintOptions::Sheet::Letter));
    m_sheetBox->addItem(tr("A5"), int(PrintOptions::Sheet::A5));
    for (const int count : {1, 2, 4})
        m_perSheetBox->addItem(QString::number(count), count);
    // Any value PrintChoice::load returns fits this range unchanged.
    m_bleedBox->setRange(0, 5);
    m_bleedBox->setSuffix(tr(" mm"));
    for (QWidget *control : {static_cast<QWidget *>(m_sheetBox),
                             static_cast<QWidget *>(m_perSheetBox),
                             static_cast<QWidget *>(m_bleedBox)})
        setPixelFont(control, 15, true);

    QWidget *sheetTile = optionTile(tr("Sheet"), m_sheetBox);
    // Only these two tiles are kept as members, because showChoice hides them for a card-sized
    // page.
    m_landscapeTile = optionTile(tr("Landscape"), m_landscapeSwitch);
    m_perSheetTile = optionTile(tr("Cards per sheet"), m_perSheetBox);
    QWidget *bleedTile = optionTile(tr("Bleed"), m_bleedBox);
    QWidget *cropTile = optionTile(tr("Crop marks"), m_cropMarksSwitch);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->setSpacing(8);
    sheetRow->addWidget(sheetTile, 1);
    sheetRow->addWidget(m_landscapeTile, 1);
    sheetRow->addWidget(m_perSheetTile, 1);
    auto *finishRow = new QHBoxLayout;
    finishRow->setSpacing(8);
    finishRow->addWidget(bleedTile, 1);
    finishRow->addWidget(cropTile, 1);

    m_refusalLbl->setWordWrap(true);
    setPixelFont(m_refusalLbl, 13, false);
    QPalette refusalPalette = m_refusalLbl->palette();
    refusalPalette.setColor(QPalette::WindowText, RefusalColor);
    m_refusalLbl->setPalette(refusalPalette);
    m_refusalLbl->hide();

    auto *options = new QVBoxLayout(m_optionsView);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(8);
    options->addLayout(sheetRow);
    options->addLayout(finishRow);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    column->addWidget(header);
    column->addWidget(m_optionsView);
    column->addWidget(m_refusalLbl);

    // Runs before the connections, so the first fill cannot reach takeChoice. It needs both
    // sheet-only tiles already built, since it hides or shows them.
    showChoice();
    for (SwitchButton *toggle : {m_printReadySwitch, m_landscapeSwitch, m_cropMarksSwitch})
        connect(toggle, &SwitchButton::toggled, this, &PrintOptionsView::takeChoice);
    for (QComboBox *box : {m_sheetBox, m_perSheetBox})
        connect(box, &QComboBox::currentIndexChanged, this, &PrintOptionsView::takeChoice);
    connect(m_bleedBox, &QSpinBox::valueChanged, this, &PrintOptionsView::takeChoice);
}

QWidget *PrintOptionsView::optionTile(const QString &caption, QWidget *control)
{
    CornerView *tile = whiteTile(m_optionsView);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto *label = new QLabel(caption, tile);
    setPixelFont(label, 12, false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CaptionColor);
    label->setPalette(palette);
    // The controls were made as children of the panel; reparenting moves each into its tile so it
    // lays out and hides with it.
    control->setParent(tile);
    // The caption names the control for a screen reader too.
    label->setBuddy(control);
    control->setAccessibleName(caption);
    column->addWidget(label);
    column->addWidget(control, 0, Qt::AlignLeft);
    return tile;
}

void PrintOptionsView::setChoice(const PrintChoice &choice)
{
    // No choiceChanged follows, because the guarded fill keeps takeChoice from acting.
    m_choice = choice;
    showChoice();
}

void PrintOptionsView::setRefusal(const QString &message)
{
    m_refusalLbl->setText(message);
    m_refusalLbl->setVisible(!message.isEmpty());
}

void PrintOptionsView::showChoice()
{
    // Each setter below may emit toggled, currentIndexChanged or valueChanged. Without the flag,
    // takeChoice would read the controls half filled and overwrite the rest of m_choice with old
    // values.
    m_showing = true;
    m_printReadySwitch->setChecked(m_choice.printReady);
    m_sheetBox->setCurrentIndex(m_sheetBox->findData(int(m_choice.sheet)));
    m_landscapeSwitch->setChecked(m_choice.landscape);
    m_perSheetBox->setCurrentIndex(m_perSheetBox->findData(m_choice.perSheet));
    m_bleedBox->setValue(m_choice.bleedMm);
    m_cropMarksSwitch->setChecked(m_choice.cropMarks);
    m_showing = false;

    // Set after the guarded fill and from m_choice, so visibility also follows a change taken by
    // takeChoice.
    m_optionsView->setVisible(m_choice.printReady);
    const bool onSheets = m_choice.sheet != PrintOptions::Sheet::Card;
    m_landscapeTile->setVisible(onSheets);
    m_perSheetTile->setVisible(onSheets);
}

void PrintOptionsView::takeChoice()
{
    if (m_showing)
        return;
    m_choice.printReady = m_printReadySwitch->isChecked();
    // Every option is read back, not only the one that changed, so one handler serves all six
    // controls.
    m_choice.sheet = PrintOptions::Sheet(m_sheetBox->currentData().toInt());
    m_choice.landscape = m_landscapeSwitch->isChecked();
    m_choice.perSheet = m_perSheetBox->currentData().toInt();
    m_choice.bleedMm = m_bleedBox->value();
    m_choice.cropMarks = m_cropMarksSwitch->isChecked();
    // Reshowing applies the new sheet and print-ready state to tile visibility before listeners
    // hear of the change.
    showChoice();
    emit choiceChanged();
}

} // namespace velloria
