/*
 * Recolours an icon as a template by painting the tint over its pixmap with SourceIn, which keeps
 * each pixel's alpha; a null icon or an invalid tint is returned unchanged.
 */
#include "tinted_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace velloria {

QIcon tintedIcon(const QIcon &icon, const QColor &tint, const QSize &size)
{
    if (icon.isNull() || !tint.isValid())
        return icon;
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap = icon.pixmap(size, ratio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.deviceIndependentSize().toSize()), tint);
    painter.end();
    return QIcon(pixmap);
}

} // namespace velloria
