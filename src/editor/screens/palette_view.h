#pragma once

#include <QListWidget>

namespace velloria {

class ColorCVCell;

// The palette swatches (paletteColors) in two rows that scroll sideways; the swatch side is half
// the list's height less 5. Reports the tapped row.
class PaletteView : public QListWidget {
    Q_OBJECT
public:
    explicit PaletteView(QWidget *parent = nullptr);

signals:
    void colorTapped(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ColorCVCell *m_cell;
};

} // namespace velloria
