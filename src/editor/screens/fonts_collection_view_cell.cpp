/*
 * Paints one font-list cell: a rounded border inset 3 points, green on the highlighted row and
 * grey elsewhere. The family name is centred in the list's font and cut with an ellipsis to fit. A
 * focus ring is added when the cell has focus. The painter is saved and restored so its pen, brush
 * and font do not leak into other cells.
 */
#include "fonts_collection_view_cell.h"

#include "editor/palette_colors.h"
#include "platform/screens/focus_ring.h"

#include <QPainter>

namespace velloria {

void FontsCollectionViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QRectF cell = QRectF(option.rect).adjusted(3, 3, -3, -3);
    const QColor border = index.row() == m_highlightedRow
        ? accentGreen()
        : QColor::fromRgbF(0.7798424f, 0.8101082f, 0.8095843f, 1.0f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(cell, 5, 5);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                       Qt::ElideRight, int(cell.width()) - 8);
    painter->drawText(cell, Qt::AlignCenter, name);
    if (option.state.testFlag(QStyle::State_HasFocus))
        FocusRing::paint(*painter, QRectF(option.rect).adjusted(1, 1, -1, -1), 6);
    painter->restore();
}

} // namespace velloria
