/*
 * Shows the crop step for a photo. The CropArea is built on a small preview, while cropRect() maps
 * the area's fractional rectangle onto the photo's real pixel size.
 */
#include "crop_dialog.h"

#include "platform/screens/crop_area.h"
#include "platform/screens/screen.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velloria {

CropDialog::CropDialog(const QImage &preview, const QSize &photoSize, QWidget *parent)
    : QDialog(parent), m_area(new CropArea(preview, this)), m_photoSize(photoSize)
{
    setWindowTitle(tr("Crop"));
    setPalette(Screen::lightPalette());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Choose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_area, 1);
    layout->addWidget(buttons);
}

QRect CropDialog::cropRect() const
{
    const QRectF fraction = m_area->cropFraction();
    const qreal w = m_photoSize.width();
    const qreal h = m_photoSize.height();
    // Floor and ceil round outward, so every photo pixel the rectangle partly covers is kept. For
    // a 1000×800 photo and fraction (0.1, 0.2, 0.5, 0.5), the corners are (100, 160) and (599,
    // 559), which is a 500×400 rectangle.
    const QRect kept(QPoint(int(std::floor(fraction.left() * w)), int(std::floor(fraction.top() * h))),
                     QPoint(int(std::ceil(fraction.right() * w)) - 1,
                            int(std::ceil(fraction.bottom() * h)) - 1));
    // Clips to the photo's bounds. The rounded-up edges can reach one pixel past the photo when
    // the fraction ends exactly at 1.
    return kept.intersected(QRect(QPoint(0, 0), m_photoSize));
}

} // namespace velloria
