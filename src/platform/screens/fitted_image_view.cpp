/*
 * Holds one image and paints it scaled to fit the widget, with its proportions kept and centred.
 * imageRect computes that placement, and paintEvent draws into it.
 */
#include "platform/screens/fitted_image_view.h"

#include <QPainter>

namespace velloria {

FittedImageView::FittedImageView(QWidget *parent) : QWidget(parent) {}

void FittedImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF FittedImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    // For example, a 200x100 image in a 300x300 view fits to 300x150, and centring puts its top at
    // y 75.
    const QSizeF fitted =
        m_image.deviceIndependentSize().scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(QRectF(rect()).center());
    return target;
}

void FittedImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_image);
}

} // namespace velloria
