#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace velloria {

class CardListModel;
class CardThumbnails;

// Paints one kept card of the My Cards strip as the template browser paints a template: the
// picture in a rounded, thinly bordered frame over a soft shadow, here with the card's title
// under it. A picture not in memory yet is asked for while its item is painted, so only cards
// in sight are read and drawn.
class CardThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int TitleGap = 6;
    static constexpr int TitlePixels = 13;

    // `model` and `thumbnails` must outlive the delegate.
    CardThumbnailDelegate(const CardListModel &model, CardThumbnails &thumbnails,
                          QSize thumbnailSize, QObject *parent = nullptr);

    QSize thumbnailSize() const { return m_thumbnailSize; }
    // Where the picture of an item whose rectangle is `item` is drawn.
    QRect thumbnailRect(const QRect &item) const;
    static QFont titleFont(const QFont &base);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const CardListModel &m_model;
    CardThumbnails &m_thumbnails;
    QSize m_thumbnailSize;
};

} // namespace velloria
