#include "platform/screens/fitted_image_view.h"

#include <QPainter>

namespace velloria {

FittedImageView::FittedImageView(QWidget *parent) : QWidget(parent) {}

void FittedImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void FittedImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(QPoint(), m_image.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    painter.drawImage(target, m_image);
}

} // namespace velloria
