/*
 * Draws the fitted card snapshot, then a faint one-pixel dark outline around the image area, so a
 * white card's edge shows against the white screen.
 */
#include "export_image_view.h"

#include <QPainter>

namespace velloria {

ExportImageView::ExportImageView(QWidget *parent) : FittedImageView(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ExportImageView::paintEvent(QPaintEvent *event)
{
    FittedImageView::paintEvent(event);
    if (image().isNull())
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawRect(imageRect().adjusted(-0.5, -0.5, 0.5, 0.5));
}

} // namespace velloria
