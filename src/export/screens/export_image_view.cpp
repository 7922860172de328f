#include "export_image_view.h"

#include <QPainter>

namespace velloria {

ExportImageView::ExportImageView(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ExportImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF ExportImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF logical = m_image.deviceIndependentSize();
    const QSizeF fitted = logical.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(QRectF(rect()).center());
    return target;
}

void ExportImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = imageRect();
    painter.drawImage(target, m_image);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
}

} // namespace velloria
