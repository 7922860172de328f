/*
 * Item delegate that paints one category card. The card is rounded, white or grey while pressed,
 * with an optional border, the icon, a one-line title and up to three wrapped description lines.
 * sizeHint gives the list each cell's size; cardRect places the card inside that cell; geometry
 * splits the card into icon, title and description boxes. cardRect and sizeHint use m_listWidth,
 * so setListWidth must run before painting; CategoryGridView calls it on every viewport resize.
 */
#include "ai_wish_cv_cell.h"

#include "platform/screens/focus_ring.h"
#include "platform/system/resources.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace velloria {

namespace {

constexpr int Padding = 12;
constexpr int IconSide = 44;
constexpr int DescLines = 3;

const QColor CardColor(Qt::white);
const QColor PressedColor(0xf2, 0xf2, 0xf7);
const QColor TitleColor(0x1c, 0x1c, 0x1e);
const QColor DescColor(0x6c, 0x6c, 0x70);

QFont sized(QFont font, int pixels, bool bold)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The text wrapped to the box's width, as many lines as fit in it and at most `lines`, the last
// one elided when the text goes on.
void drawWrapped(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
                 int lines)
{
    const QFontMetrics metrics(font);
    // The line count is capped by what fits. For a 40-pixel box with 15-pixel spacing that is 2
    // lines, even though DescLines asks for 3; at least one line is drawn even in a shorter box.
    lines = std::min(lines, std::max(1, box.height() / metrics.lineSpacing()));
    QTextLayout layout(text, font);
    layout.beginLayout();
    int y = box.top();
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        const QString piece = text.mid(line.textStart(), line.textLength());
        // A line is elided only when it is the last allowed one and text remains after it. It is
        // then drawn from the whole rest of the text, so the ellipsis shows there is more.
        const bool last = n == lines - 1 && line.textStart() + line.textLength() < text.size();
        const QString shown =
            last ? metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width())
                 : piece.trimmed();
        painter->drawText(QRect(box.left(), y, box.width(), metrics.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace

AiWishCVCell::Geometry AiWishCVCell::geometry(const QRect &card)
{
    Geometry g;
    // For a 200×150 card at the origin, inner runs from 12 to 187 across and 12 to 137 down. The
    // icon covers rows 12–55, the title 64–83, and the description 86 to 137, ending at the inner
    // bottom.
    const QRect inner = card.adjusted(Padding, Padding, -Padding, -Padding);
    g.iconImage = QRect(inner.left(), inner.top(), IconSide, IconSide);
    g.titleLbl = QRect(inner.left(), g.iconImage.bottom() + 9, inner.width(), 20);
    g.descLbl = QRect(inner.left(), g.titleLbl.bottom() + 3, inner.width(),
                      inner.bottom() - g.titleLbl.bottom() - 2);
    return g;
}

QSize AiWishCVCell::itemSize(int listWidth, int itemHeight)
{
    // For a 400-wide list each item is (400 − 10) / 2 = 195 wide; a width under the gap clamps to
    // 0.
    return QSize(std::max(0, (listWidth - Gap) / 2), itemHeight);
}

QRect AiWishCVCell::cardRect(const QRect &space, int row) const
{
    // The card is m_itemHeight high while the cell from sizeHint is Gap taller, so the strip under
    // each card stays empty.
    const QSize card = itemSize(m_listWidth, m_itemHeight);
    // Even rows sit at the cell's left, odd rows against the list's right edge. With width 400 the
    // right card starts at 205, leaving 10 points between the columns.
    const int left = row % 2 == 0 ? space.left() : m_listWidth - card.width();
    return QRect(QPoint(left, space.top()), card);
}

AiWishCVCell::AiWishCVCell(int itemHeight, QObject *parent)
    : QStyledItemDelegate(parent), m_itemHeight(itemHeight)
{
}

void AiWishCVCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const QRect card = cardRect(option.rect, index.row());
    const Geometry g = geometry(card);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so insetting by half the border width keeps the 2-point
    // border inside the card.
    const QRectF outline = QRectF(card).adjusted(BorderWidth / 2.0, BorderWidth / 2.0,
                                                 -BorderWidth / 2.0, -BorderWidth / 2.0);
    QPainterPath path;
    path.addRoundedRect(outline, CornerRadius, CornerRadius);
    const bool pressed = option.state & QStyle::State_Sunken;
    painter->fillPath(path, pressed ? PressedColor : CardColor);
    const QColor border = index.data(BorderColorRole).value<QColor>();
    // Rows stored without BorderColorRole give an invalid colour and get no border.
    if (border.isValid())
        painter->strokePath(path, QPen(border, BorderWidth));

    Resources::paintImage(index.data(IconNameRole).toString(), *painter, QRectF(g.iconImage));

    const QFont titleFont = sized(option.font, 15, true);
    painter->setFont(titleFont);
    painter->setPen(TitleColor);
    painter->drawText(g.titleLbl, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(),
                                                         Qt::ElideRight, g.titleLbl.width()));
    const QFont descFont = sized(option.font, 12, false);
    painter->setFont(descFont);
    painter->setPen(DescColor);
    drawWrapped(painter, g.descLbl, index.data(DescRole).toString(), descFont, DescLines);
    // The view marks itself as painting its own ring, so the focused card draws it here over its
    // outline.
    if (option.state.testFlag(QStyle::State_HasFocus))
        FocusRing::paint(*painter, QRectF(card), CornerRadius);
    // Restoring undoes the pen, font and antialiasing changes before the next item is painted.
    painter->restore();
}

QSize AiWishCVCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Just under half the list, so two items always share a row; the cards leave the gaps free.
    return QSize((m_listWidth - 1) / 2, m_itemHeight + Gap);
}

} // namespace velloria
