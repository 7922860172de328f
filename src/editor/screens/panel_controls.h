#pragma once

#include <QTransform>

#include <initializer_list>

class QListWidget;
class QSlider;
#include <QStringList>
class QToolButton;
class QWidget;

namespace velloria {

class FontsCollectionViewCell;
class OptionsCollectionView;

// The pieces the text, shape and background panels build alike, so they look and read the same.
namespace PanelControls {

// Opacity from 0 to 1 in hundredths; rotation in whole degrees from −180 to 180.
QSlider *opacitySlider(QWidget *parent);
QSlider *rotationSlider(QWidget *parent);
int opacityToSlider(qreal opacity);
float sliderToOpacity(int value);
// A pure rotation by `degrees`.
QTransform rotation(int degrees);

// The icon that opens the colour picker.
QToolButton *colorPickerButton(QWidget *parent);
// A sideways list of 120 × 50 family cells.
void setUpFontList(QListWidget &list, FontsCollectionViewCell *cell, const QStringList &families);
// The sub-controls in one band above the option strip; hidden ones take no room. `stripEnd`, when
// given, sits at the right end of the strip.
void layOut(QWidget *panel, OptionsCollectionView *strip, std::initializer_list<QWidget *> band,
            QWidget *stripEnd = nullptr);

} // namespace PanelControls

} // namespace velloria
