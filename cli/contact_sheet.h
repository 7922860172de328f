#pragma once

#include "catalog/category_modal.h"

#include <QImage>
#include <QList>

namespace velloria::cli {

// Lays the thumbnails of whole categories out on one image, for people who write and review
// cards: a heading per category, then its cards in rows, each captioned with the category key and
// the card's number, as "render CATNAME N" takes them.
class ContactSheet {
public:
    static constexpr int Columns = 6;
    static constexpr int ThumbnailWidth = 180;
    static constexpr int Margin = 32;
    static constexpr int ColumnGap = 20;
    static constexpr int HeadingHeight = 56;
    static constexpr int CaptionHeight = 30;
    static constexpr int RowGap = 16;

    // Each card rendered as the export does, shrunk to the thumbnail width; a template that is
    // missing or does not decode keeps an empty, captioned place.
    static QImage paint(const QList<Category> &categories);
    // The sheet's size for categories of these card counts.
    static QSize sizeFor(const QList<qint64> &cardCounts);
};

} // namespace velloria::cli
