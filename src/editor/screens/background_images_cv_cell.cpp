/*
 * Paints one thumbnail cell of a fixed size, centred in whatever rectangle the view gives it. The
 * picture is clipped to rounded corners. Without a picture, a partial arc shows while loading. A
 * focus ring is drawn over the cell when it has focus.
 */
#include "background_images_cv_cell.h"

#include "platform/screens/focus_ring.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace velloria {

void BackgroundImagesCVCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The cell is centred in option.rect, so any spacing the view adds stays around it and does
    // not stretch it.
    const QRectF cell = QRectF(QPointF(option.rect.center()) - QPointF(CellSize.width() / 2.0,
                                                                        CellSize.height() / 2.0),
                               QSizeF(CellSize));
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QImage picture = index.data(PictureRole).value<QImage>();
    if (!picture.isNull()) {
        QPainterPath rounded;
        rounded.addRoundedRect(cell, 8, 8);
        painter->setClipPath(rounded);
        // Expanding keeps the aspect ratio and covers the cell, and the rounded clip trims the
        // excess: a 120×60 picture in a 60×60 cell is drawn 120×60, centred, losing 30 px on each
        // side.
        const QSizeF filled = QSizeF(picture.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawImage(QRectF(cell.center() - QPointF(filled.width() / 2, filled.height() / 2),
                                  filled),
                           picture);
    } else if (index.data(LoadingRole).toBool()) {
        painter->setPen(QPen(QColor(142, 142, 147), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in sixteenths of a degree: the arc starts at 12 o'clock and sweeps 270°
        // counter-clockwise, leaving a quarter gap.
        painter->drawArc(QRectF(cell.center() - QPointF(9, 9), QSizeF(18, 18)), 90 * 16, 270 * 16);
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // Clipping is turned off so the focus ring can be drawn outside the rounded picture clip.
        painter->setClipping(false);
        FocusRing::paint(*painter, cell, 8);
    }
    painter->restore();
}

} // namespace velloria
