/*
 * Builds the sliders, the colour-picker button and the font list the way every panel shares. It
 * also converts between slider values and model values, and lays a panel out as one band of
 * controls above its option strip. Opacity maps 0–1 to 0–100. Rotation uses whole degrees.
 */
#include "panel_controls.h"

#include "editor/palette_colors.h"
#include "editor/screens/fonts_collection_view_cell.h"
#include "editor/screens/options_collection_view.h"
#include "platform/screens/tinted_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace velloria::PanelControls {

namespace {

QSlider *slider(int minimum, int maximum, QWidget *parent)
{
    auto *control = new QSlider(Qt::Horizontal, parent);
    control->setRange(minimum, maximum);
    control->setMinimumHeight(40);
    return control;
}

} // namespace

QSlider *opacitySlider(QWidget *parent)
{
    return slider(0, 100, parent);
}

QSlider *rotationSlider(QWidget *parent)
{
    return slider(-180, 180, parent);
}

int opacityToSlider(qreal opacity)
{
    // Clamped, then rounded: 0.456 gives 46, and 1.3 gives 100.
    return int(std::lround(std::clamp(opacity, 0.0, 1.0) * 100));
}

float sliderToOpacity(int value)
{
    // The inverse without rounding: 46 gives 0.46.
    return float(value) / 100.0f;
}

QTransform rotation(int degrees)
{
    // Builds the matrix from cos and sin with no translation. 90 degrees gives m11 0, m12 1, m21
    // −1, m22 0.
    const qreal radians = degrees * std::numbers::pi / 180.0;
    return QTransform(std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians),
                      0, 0);
}

QToolButton *colorPickerButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(40, 40));
    button->setIcon(tintedIcon(QIcon(QStringLiteral(":/icons/ColorPicker.svg")), QColor(),
                               QSize(40, 40)));
    button->setAccessibleName(QToolButton::tr("Pick a colour"));
    return button;
}

void setUpFontList(QListWidget &list, FontsCollectionViewCell *cell, const QStringList &families)
{
    list.setItemDelegate(cell);
    list.setFlow(QListView::LeftToRight);
    list.setWrapping(false);
    list.setUniformItemSizes(true);
    list.setMovement(QListView::Static);
    list.setFrameShape(QFrame::NoFrame);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    // The list is one cell high plus 16 points of room: 50 + 16 = 66.
    list.setFixedHeight(FontsCollectionViewCell::CellSize.height() + 16);
    list.addItems(families);
}

void layOut(QWidget *panel, OptionsCollectionView *strip, std::initializer_list<QWidget *> band,
            QWidget *stripEnd)
{
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(8, 0, 8, 0);
    // Every band control gets an equal stretch. Box layouts skip hidden widgets, so only the shown
    // ones share the width.
    for (QWidget *control : band)
        controls->addWidget(control, 1);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(controls, 1);
    // Without an end widget, the strip sits alone under the band.
    if (!stripEnd) {
        layout->addWidget(strip);
        return;
    }
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->addWidget(strip, 1);
    bottom->addWidget(stripEnd);
    layout->addLayout(bottom);
}

} // namespace velloria::PanelControls
