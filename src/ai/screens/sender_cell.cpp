/*
 * Paints one chat question as a white bubble with black text and sizes its row, both from the
 * shared ChatBubbleLayouts by row index and list width. paint() and sizeHint() ask the layouts
 * with the same width taken from the view's option, so the drawn bubble fits the height the view
 * reserved.
 */
#include "sender_cell.h"

#include "ai/screens/bubble_text_layout.h"
#include "ai/screens/chat_bubble_layouts.h"
#include "platform/screens/focus_ring.h"

#include <QPainter>

namespace velloria {

SenderCell::SenderCell(ChatBubbleLayouts &layouts, QObject *parent)
    : QStyledItemDelegate(parent), m_layouts(layouts)
{
}

void SenderCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const
{
    const int listWidth = ChatBubbleLayouts::listWidth(option);
    const ChatBubbleGeometry g = m_layouts.geometry(index.row(), option.rect, listWidth);
    // The painter is saved here and restored at the end, so the black pen set for the text does
    // not carry over to other rows.
    painter->save();
    painter->fillRect(g.bubble, Qt::white);
    painter->setPen(Qt::black);
    m_layouts.text(index.row(), listWidth)
        .draw(painter, g.text.topLeft(), ChatBubbleLayouts::visibleRect(painter, option));
    if (option.state.testFlag(QStyle::State_HasFocus))
        FocusRing::paint(*painter, QRectF(g.bubble), 4);
    painter->restore();
}

QSize SenderCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_layouts.itemSize(index.row(), ChatBubbleLayouts::listWidth(option));
}

} // namespace velloria
