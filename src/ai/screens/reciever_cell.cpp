/*
 * Item delegate that paints the chat's answer rows and turns taps on their buttons into copy and
 * share calls. Every rectangle comes from the shared ChatBubbleLayouts, keyed by row and list
 * width. That keeps paint, sizeHint and the hit test in buttonAt in agreement about where the
 * bubble, text, buttons and failure note sit. editorEvent pairs a left press with its release.
 * Only when both fall on the same button of the same row does it pass the row's DisplayRole text
 * to the delegate, if one is set.
 */
#include "reciever_cell.h"

#include "ai/screens/bubble_text_layout.h"
#include "ai/screens/chat_bubble_layouts.h"
#include "ai/screens/chat_list_model.h"
#include "ai/screens/copy_and_share_delegate.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/tinted_icon.h"
#include "platform/system/resources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velloria {

namespace {

// Each icon is tinted and rendered once, at the layout's button side, in the constructor, so paint
// only draws ready pixmaps.
QPixmap whiteIcon(const QString &name)
{
    const QSize side(ChatBubbleLayouts::ButtonSide, ChatBubbleLayouts::ButtonSide);
    return tintedIcon(QIcon(Resources::imagePath(name)), Qt::white, side).pixmap(side);
}

// The bubble's outline: rounded on the top-left, top-right and bottom-right corners; the
// bottom-left one stays square, pointing at the question above.
QPainterPath bubblePath(const QRectF &r, qreal radius)
{
    // d is the side of each corner's arc box; a radius of 15 gives 30x30 boxes.
    const qreal d = 2 * radius;
    QPainterPath path;
    // The path starts at the bottom-left corner. closeSubpath later draws the straight bottom edge
    // back to it, which keeps that corner square.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    // Sweeps -90 degrees from the 9 o'clock point to 12 o'clock, rounding the top-left corner
    // clockwise. The next two arcs continue the same turn at the top-right and bottom-right
    // corners.
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.closeSubpath();
    return path;
}

} // namespace

QColor RecieverCell::bubbleColor()
{
    return QColor::fromRgbF(0.0f, 0.7207f, 0.6635f);
}

QColor RecieverCell::failureColor()
{
    return QColor(0xc0, 0x39, 0x2b);
}

RecieverCell::RecieverCell(ChatBubbleLayouts &layouts, QObject *parent)
    : QStyledItemDelegate(parent),
      m_layouts(layouts),
      m_copyIcon(whiteIcon(QStringLiteral("doc.on.doc"))),
      m_shareIcon(whiteIcon(QStringLiteral("square.and.arrow.up")))
{
}

QString RecieverCell::text(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString();
}

void RecieverCell::copybtnPressed(const QModelIndex &index)
{
    // With no delegate set, the tap is still consumed by editorEvent but has no effect.
    if (m_delegate)
        m_delegate->copyMessage(text(index));
}

void RecieverCell::shareBtnPressed(const QModelIndex &index)
{
    if (m_delegate)
        m_delegate->shareMessage(text(index));
}

void RecieverCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const int listWidth = ChatBubbleLayouts::listWidth(option);
    // The same geometry call that buttonAt uses, on the same option.rect, so the drawn buttons and
    // their hit areas match.
    const ChatBubbleGeometry g = m_layouts.geometry(index.row(), option.rect, listWidth);
    // save and restore keep this row's pen, font and antialiasing from carrying into other rows
    // painted with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(bubblePath(QRectF(g.bubble), CornerRadius), bubbleColor());
    painter->setPen(Qt::white);
    m_layouts.text(index.row(), listWidth)
        .draw(painter, g.text.topLeft(), ChatBubbleLayouts::visibleRect(painter, option));
    painter->drawPixmap(g.copyBtn, m_copyIcon);
    painter->drawPixmap(g.shareBtn, m_shareIcon);
    // The failure text is drawn only when the layout reserved a non-empty rectangle for it,
    // word-wrapped inside it.
    if (!g.failure.isEmpty()) {
        painter->setFont(m_layouts.failureFont());
        painter->setPen(failureColor());
        painter->drawText(g.failure, Qt::TextWordWrap,
                          index.data(ChatListModel::FailureRole).toString());
    }
    if (option.state.testFlag(QStyle::State_HasFocus))
        FocusRing::paint(*painter, QRectF(g.bubble), CornerRadius);
    painter->restore();
}

QSize RecieverCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the list width from the option matters here; the height and width come wholly from the
    // layouts for that row.
    return m_layouts.itemSize(index.row(), ChatBubbleLayouts::listWidth(option));
}

RecieverCell::Button RecieverCell::buttonAt(const QPoint &point,
                                            const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const ChatBubbleGeometry g = m_layouts.geometry(index.row(), option.rect,
                                                    ChatBubbleLayouts::listWidth(option));
    if (g.copyBtn.contains(point))
        return Button::Copy;
    if (g.shareBtn.contains(point))
        return Button::Share;
    return Button::None;
}

bool RecieverCell::editorEvent(QEvent *event, QAbstractItemModel *,
                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Anything but a press or a release returns false, so the view handles it as usual.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Button button = buttonAt(mouse->position().toPoint(), option, index);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = button;
        m_pressedRow = index.row();
        // A press on a button is consumed so the view does not act on it. A press elsewhere is
        // passed on, but it is still recorded as None.
        return button != Button::None;
    }
    // Example: a press on Copy in row 3 and a release on Share in row 3 do nothing, because the
    // buttons differ. A release on Copy in row 4 also does nothing, because the rows differ.
    const bool tapped =
        button != Button::None && button == m_pressed && index.row() == m_pressedRow;
    // The press state is reset on every left release, so an old press can never pair with a later
    // release.
    m_pressed = Button::None;
    m_pressedRow = -1;
    if (!tapped)
        return false;
    if (button == Button::Copy)
        copybtnPressed(index);
    else
        shareBtnPressed(index);
    return true;
}

} // namespace velloria
