#pragma once

#include <QStyledItemDelegate>

namespace velloria {

class ChatBubbleLayouts;

// Paints a question of the chat ("SenderCell"): the message in the label's font on a white
// bubble.
class SenderCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `layouts` must outlive the cell.
    SenderCell(ChatBubbleLayouts &layouts, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ChatBubbleLayouts &m_layouts;
};

} // namespace velloria
