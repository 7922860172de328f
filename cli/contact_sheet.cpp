/*
 * Paints the contact sheet: one white image holding, for each category in turn, a heading and then
 * its cards as captioned thumbnails in rows of ContactSheet::Columns. sizeFor computes the height
 * from the card counts, and paint walks the categories with the same row arithmetic, so both must
 * agree on rowsFor and RowHeight or the last rows are clipped or leave blank space. Each thumbnail
 * is rendered from the shipped template when its place is drawn; one that cannot be loaded keeps
 * its framed place with a red caption.
 */
#include "contact_sheet.h"

#include "editor/card.h"
#include "editor/template_resource.h"
#include "export/canvas_renderer.h"
#include "platform/system/font_resolver.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velloria::cli {

namespace {

// Height follows the card's aspect ratio, rounded up to whole pixels.
const int ThumbnailHeight = int(std::ceil(ContactSheet::ThumbnailWidth * Card::AspectRatio));
// Each row holds a thumbnail, its caption beneath it and the gap before the next row.
const int RowHeight = ThumbnailHeight + ContactSheet::CaptionHeight + ContactSheet::RowGap;

// A damaged catalog can claim any count; the sheet stops where no reviewer would look.
constexpr qint64 MaxCardsPerCategory = 500;

// Rounds up: with 6 columns, 13 cards need (13 + 5) / 6 = 3 rows; a negative count gives 0, and a
// count over 500 is treated as 500, giving 84 rows.
qint64 rowsFor(qint64 cards)
{
    const qint64 shown = std::clamp<qint64>(cards, 0, MaxCardsPerCategory);
    return (shown + ContactSheet::Columns - 1) / ContactSheet::Columns;
}

QFont font(const QString &postScriptName, int pixelSize)
{
    // A font the resolver cannot find falls back to Qt's default font, still at the requested
    // pixel size.
    QFont font = FontResolver::font(postScriptName).value_or(QFont());
    font.setPixelSize(pixelSize);
    return font;
}

std::optional<QImage> thumbnail(const QString &catName, qint64 number)
{
    const std::optional<Card> card = TemplateResource::card(catName, number);
    if (!card)
        return std::nullopt;
    // The scale makes the rendered width equal ThumbnailWidth whatever the canvas width; for
    // example a 360-wide canvas renders at 0.5.
    return CanvasRenderer::renderImage(*card, ContactSheet::ThumbnailWidth / card->canvasSize.width());
}

QString heading(const Category &category)
{
    // The key is added in parentheses only when it differs from the title, so each caption's key
    // can be matched to its heading.
    return category.catTitle == category.catName
               ? category.catTitle
               : category.catTitle + QStringLiteral("  (") + category.catName + u')';
}

} // namespace

QSize ContactSheet::sizeFor(const QList<qint64> &cardCounts)
{
    // Margins top and bottom, then a heading and the category's rows for each category; for
    // example counts {13} give 64 + 56 + 3 × (ThumbnailHeight + 46).
    qint64 height = 2 * Margin;
    for (const qint64 count : cardCounts)
        height += HeadingHeight + rowsFor(count) * RowHeight;
    // The width is fixed: 64 + 6 × 180 + 5 × 20 = 1244 pixels.
    return QSize(2 * Margin + Columns * ThumbnailWidth + (Columns - 1) * ColumnGap, int(height));
}

QImage ContactSheet::paint(const QList<Category> &categories)
{
    QList<qint64> counts;
    for (const Category &category : categories)
        counts.append(category.count);
    QImage sheet(sizeFor(counts), QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so the sheet is filled white before painting.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont headingFont = font(QStringLiteral("OpenSans-Bold"), 26);
    const QFont captionFont = font(QStringLiteral("OpenSans-Semibold"), 15);
    const int contentWidth = sheet.width() - 2 * Margin;
    // top is the y of the next category's heading and moves down as each category is drawn.
    int top = Margin;
    for (const Category &category : categories) {
        painter.setFont(headingFont);
        painter.setPen(QColor(0x2B, 0x2D, 0x42));
        painter.drawText(QRect(Margin, top, contentWidth, HeadingHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, heading(category));
        top += HeadingHeight;
        // The same clamp as rowsFor, so the cards drawn fill exactly the rows sizeFor reserved.
        const qint64 shown = std::clamp<qint64>(category.count, 0, MaxCardsPerCategory);
        for (qint64 n = 1; n <= shown; ++n) {
            // Card n, counted from 1, goes to column (n - 1) % 6 and row (n - 1) / 6, so card 7
            // starts the second row.
            const int column = int((n - 1) % Columns);
            const int y = top + int((n - 1) / Columns) * RowHeight;
            const QRect place(Margin + column * (ThumbnailWidth + ColumnGap), y, ThumbnailWidth,
                              ThumbnailHeight);
            // Each card is decoded and rendered here, one at a time, and the image is not kept
            // after drawing.
            const std::optional<QImage> image = thumbnail(category.catName, n);
            if (image)
                painter.drawImage(place, *image);
            // Light cards would melt into the page without an edge.
            painter.setPen(QColor(0xC8, 0xC8, 0xD0));
            painter.setBrush(Qt::NoBrush);
            // The rectangle is grown by half a pixel on each side so the outline sits around the
            // thumbnail's edge pixels.
            painter.drawRect(QRectF(place).adjusted(-0.5, -0.5, 0.5, 0.5));
            painter.setFont(captionFont);
            // Red marks a card that could not be loaded, together with the "(not loaded)" suffix
            // below.
            painter.setPen(image ? QColor(0x4A, 0x4E, 0x69) : QColor(0xC0, 0x1C, 0x28));
            const QString caption = category.catName + u' ' + QString::number(n)
                                    + (image ? QString() : QStringLiteral(" (not loaded)"));
            // place.bottom() is the last pixel row inside the rectangle, so the caption starts on
            // the next one.
            painter.drawText(QRect(place.left(), place.bottom() + 1, ThumbnailWidth, CaptionHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter, caption);
        }
        // Advances by all the rows the category reserved, even when its last row is only partly
        // filled.
        top += int(rowsFor(category.count)) * RowHeight;
    }
    return sheet;
}

} // namespace velloria::cli
