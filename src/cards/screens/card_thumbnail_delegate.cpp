/*
 * Paints each card item as a thumbnail frame over a shadow with the title beneath, and sizes items
 * to match. The picture comes from CardThumbnails at the device's pixel density. A cached picture
 * is drawn at once. A missing one is requested, and the frame is filled with a loading colour
 * until a later paint finds the picture cached.
 */
#include "card_thumbnail_delegate.h"

#include "cards/screens/card_list_model.h"
#include "cards/screens/card_thumbnails.h"
#include "catalog/screens/horizontal_cv_cell.h"
#include "platform/screens/focus_ring.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace velloria {

namespace {

const QColor LoadingFill(0xf3, 0xf4, 0xf7);
const QColor TitleInk(0x3c, 0x3c, 0x43);

void paintShadow(QPainter &p, const QRectF &frame)
{
    // The same widening, fading rings the template strips draw under their thumbnails.
    for (int ring = 1; ring <= 4; ++ring) {
        const QRectF shadow = frame.adjusted(-ring, -ring + 2, ring, ring + 2);
        QPainterPath path;
        path.addRoundedRect(shadow, HorizontalCVCell::CornerRadius + ring,
                            HorizontalCVCell::CornerRadius + ring);
        // Each ring is one point wider per step and 2 points lower, and the translucent fills
        // overlap, so the shadow is darkest next to the frame and fades outward.
        p.fillPath(path, QColor(20, 30, 60, 9));
    }
}

} // namespace

CardThumbnailDelegate::CardThumbnailDelegate(const CardListModel &model,
                                             CardThumbnails &thumbnails, QSize thumbnailSize,
                                             QObject *parent)
    : QStyledItemDelegate(parent),
      m_model(model),
      m_thumbnails(thumbnails),
      m_thumbnailSize(thumbnailSize)
{
}

QRect CardThumbnailDelegate::thumbnailRect(const QRect &item) const
{
    return QRect(item.topLeft(), m_thumbnailSize);
}

QFont CardThumbnailDelegate::titleFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(TitlePixels);
    font.setWeight(QFont::Medium);
    return font;
}

QSize CardThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics metrics(titleFont(option.font));
    // Item height is the thumbnail, the gap and one title line: a 200-high thumbnail, gap 6 and a
    // 16-pixel line give 222.
    return QSize(m_thumbnailSize.width(), m_thumbnailSize.height() + TitleGap + metrics.height());
}

void CardThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // Indexes of another model are ignored, since entry() reads rows of m_model directly.
    if (index.model() != &m_model)
        return;
    const CardEntry &card = m_model.entry(index);
    const QRect thumbnail = thumbnailRect(option.rect);
    const qreal dpr = painter->device()->devicePixelRatioF();
    // Asks in device pixels so the picture is sharp: a 160 by 200 thumbnail at ratio 2 wants 320
    // by 400, which is a separate cache key from ratio 1.
    const QSize pixels = (QSizeF(thumbnail.size()) * dpr).toSize();
    const QImage picture = m_thumbnails.cached(card, pixels);
    // request skips a key already cached, in flight or failed, so calling it on every paint costs
    // little.
    if (picture.isNull())
        m_thumbnails.request(card, pixels);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel border lies on pixel centres.
    const QRectF frame = QRectF(thumbnail).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, HorizontalCVCell::CornerRadius, HorizontalCVCell::CornerRadius);
    paintShadow(*painter, frame);
    if (picture.isNull()) {
        painter->fillPath(outline, LoadingFill);
    } else {
        painter->save();
        // Clipped to the rounded outline so the picture's corners follow the frame.
        painter->setClipPath(outline);
        // Cards without a colour of their own are white, as on the canvas.
        painter->fillRect(thumbnail, Qt::white);
        painter->drawImage(QRectF(thumbnail), picture);
        painter->restore();
    }
    // The keyboard's place in the strip; a click opens the card, so it needs no selection look.
    if (option.state.testFlag(QStyle::State_HasFocus))
        painter->strokePath(outline, QPen(FocusRing::color(), FocusRing::Width));
    else
        painter->strokePath(outline, QPen(HorizontalCVCell::borderColor(), 1));

    const QFont font = titleFont(option.font);
    const QFontMetrics metrics(font);
    // bottom() is one less than top plus height, hence the +1 before the gap.
    const QRect titleRect(thumbnail.left(), thumbnail.bottom() + 1 + TitleGap, thumbnail.width(),
                          metrics.height());
    painter->setFont(font);
    painter->setPen(TitleInk);
    painter->drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                      metrics.elidedText(card.title, Qt::ElideRight, titleRect.width()));
    painter->restore();
}

} // namespace velloria
