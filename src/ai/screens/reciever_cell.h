#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

namespace velloria {

class ChatBubbleLayouts;
class CopyAndShareDelegate;

// Paints an answer of the chat ("RecieverCell"): the message in white on a green bubble rounded
// on every corner but the bottom left, a copy and a share button at its foot, and under it the
// reason when the answer failed. The buttons hand the row's text to the cell's delegate.
class RecieverCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr qreal CornerRadius = 15;

    static QColor bubbleColor();
    static QColor failureColor();

    // `layouts` must outlive the cell.
    RecieverCell(ChatBubbleLayouts &layouts, QObject *parent = nullptr);

    // Not owned; the chat screen that owns the cell.
    void setDelegate(CopyAndShareDelegate *delegate) { m_delegate = delegate; }

    // The text the row shows, as the buttons hand it on.
    static QString text(const QModelIndex &index);
    void copybtnPressed(const QModelIndex &index);
    void shareBtnPressed(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model,
                     const QStyleOptionViewItem &option, const QModelIndex &index) override;

private:
    enum class Button { None, Copy, Share };

    Button buttonAt(const QPoint &point, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;

    ChatBubbleLayouts &m_layouts;
    CopyAndShareDelegate *m_delegate = nullptr;
    QPixmap m_copyIcon;
    QPixmap m_shareIcon;
    // The button a left press began on; only a release on the same one acts.
    Button m_pressed = Button::None;
    int m_pressedRow = -1;
};

} // namespace velloria
