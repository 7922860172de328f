#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

namespace velloria {

class CropArea;

// The crop step of the photo picker: the photo shown whole with a rectangle the person moves by
// its body and resizes by its corners; the kept part is reported in the photo's own pixels.
class CropDialog : public QDialog {
    Q_OBJECT
public:
    // `preview` is the photo drawn small; `photoSize` its real size in pixels.
    CropDialog(const QImage &preview, const QSize &photoSize, QWidget *parent = nullptr);

    QRect cropRect() const;
    CropArea *area() const { return m_area; }

private:
    CropArea *m_area;
    QSize m_photoSize;
};

} // namespace velloria
