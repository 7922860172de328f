/*
 * Measures chat rows on demand and keeps one entry per model row, holding a BubbleTextLayout of
 * the message and the height of its failure line. The entries follow the model through
 * rowsInserted and modelReset. dataChanged re-measures only rows already measured, emitting
 * rowHeightChanged when a height moves. Any lookup at a width other than the last one used first
 * drops every entry, since every wrap depends on it. geometry() places the bubble, text, buttons
 * and failure line from the same measurements that itemSize() reports.
 */
#include "chat_bubble_layouts.h"

#include "ai/screens/bubble_text_layout.h"
#include "ai/screens/chat_list_model.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace velloria {

ChatBubbleLayouts::ChatBubbleLayouts(const ChatListModel &model, const QFont &font,
                                     QObject *parent)
    : QObject(parent), m_model(model), m_font(font), m_failureFont(font)
{
    m_failureFont.setPixelSize(FailurePixelSize);
    // Rows already in the model start unmeasured.
    m_entries.resize(std::size_t(model.rowCount()));
    connect(&model, &ChatListModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_entries.emplace(m_entries.begin() + row);
            });
    connect(&model, &ChatListModel::modelReset, this, [this] {
        m_entries.clear();
        m_entries.resize(std::size_t(m_model.rowCount()));
    });
    connect(&model, &ChatListModel::dataChanged, this, &ChatBubbleLayouts::rowsChanged);
}

ChatBubbleLayouts::~ChatBubbleLayouts() = default;

int ChatBubbleLayouts::listWidth(const QStyleOptionViewItem &option)
{
    // The viewport's width is used when there is a view; without one, the item rectangle's own
    // width.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

QRectF ChatBubbleLayouts::visibleRect(const QPainter *painter, const QStyleOptionViewItem &option)
{
    QRectF visible(option.rect);
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        visible &= QRectF(view->viewport()->rect());
    if (painter->hasClipping())
        visible &= painter->clipBoundingRect();
    return visible;
}

int ChatBubbleLayouts::itemWidth(int listWidth)
{
    // A 400-wide list gives items 385 wide and text 361 (385 less 12 on each side); the floor of 1
    // keeps a very narrow list from giving zero or negative widths.
    return std::max(listWidth - ItemInset, 1);
}

int ChatBubbleLayouts::textWidth(int listWidth)
{
    return std::max(itemWidth(listWidth) - 2 * TextInset, 1);
}

ChatBubbleLayouts::Entry &ChatBubbleLayouts::entry(int row, int listWidth)
{
    if (listWidth != m_listWidth) {
        // Every row wraps anew at another width.
        m_listWidth = listWidth;
        for (Entry &each : m_entries)
            each = Entry{};
    }
    Entry &found = m_entries[std::size_t(row)];
    // An entry is made on first use, so a row is wrapped only once the list asks for its size or
    // draws it.
    if (!found.text) {
        found.text = std::make_unique<BubbleTextLayout>(m_font, textWidth(listWidth));
        found.text->setText(m_model.rows()[row].message);
        found.failureHeight = measureFailure(row);
    }
    return found;
}

int ChatBubbleLayouts::measureFailure(int row) const
{
    const QString &failure = m_model.rows()[row].failure;
    if (failure.isEmpty())
        return 0;
    // The failure wraps at the full item width, in a box tall enough not to cut it; the gap is
    // added on top, so an empty failure takes no room at all.
    const QRect bounds(0, 0, itemWidth(m_listWidth), 1 << 20);
    return FailureGap
        + QFontMetrics(m_failureFont).boundingRect(bounds, Qt::TextWordWrap, failure).height();
}

int ChatBubbleLayouts::itemHeight(int row, const Entry &entry) const
{
    const bool answer = m_model.rows()[row].isAnswer();
    return entry.text->height() + (answer ? AnswerExtra : QuestionExtra) + entry.failureHeight;
}

QSize ChatBubbleLayouts::itemSize(int row, int listWidth)
{
    // A row outside the entries gets an empty size.
    if (row < 0 || row >= int(m_entries.size()))
        return {};
    return QSize(itemWidth(listWidth), itemHeight(row, entry(row, listWidth)));
}

const BubbleTextLayout &ChatBubbleLayouts::text(int row, int listWidth)
{
    return *entry(row, listWidth).text;
}

ChatBubbleGeometry ChatBubbleLayouts::geometry(int row, const QRect &itemRect, int listWidth)
{
    ChatBubbleGeometry g;
    if (row < 0 || row >= int(m_entries.size()))
        return g;
    const Entry &measured = entry(row, listWidth);
    const bool answer = m_model.rows()[row].isAnswer();
    const int width = itemWidth(listWidth);
    // The bubble is centred: in a 400-wide item rectangle at a 400 list width, a 385-wide bubble
    // starts 7 in from the left.
    const int left = itemRect.left() + std::max((itemRect.width() - width) / 2, 0);
    const int textHeight = measured.text->height();
    g.bubble = QRect(left, itemRect.top(), width,
                     textHeight + (answer ? AnswerExtra : QuestionExtra));
    g.text = QRect(left + TextInset, itemRect.top() + (answer ? AnswerTextTop : QuestionTextTop),
                   textWidth(listWidth), textHeight);
    if (!answer)
        return g;
    // The buttons sit 8 above the bubble's bottom: a bubble at top 0 and 90 high ends at 89, so
    // they start at 58; share is 12 in from the right edge and copy 36 to its left.
    const int buttonsTop = g.bubble.bottom() + 1 - 8 - ButtonSide;
    g.shareBtn = QRect(g.bubble.right() + 1 - TextInset - ButtonSide, buttonsTop, ButtonSide,
                       ButtonSide);
    g.copyBtn = g.shareBtn.translated(-(ButtonSide + 12), 0);
    if (measured.failureHeight > 0)
        g.failure = QRect(left, g.bubble.bottom() + 1 + FailureGap, width,
                          measured.failureHeight - FailureGap);
    return g;
}

void ChatBubbleLayouts::rowsChanged(const QModelIndex &top, const QModelIndex &bottom)
{
    for (int row = top.row(); row <= bottom.row() && row < int(m_entries.size()); ++row) {
        Entry &changed = m_entries[std::size_t(row)];
        // A row never measured is measured when the list first asks for it.
        if (!changed.text)
            continue;
        // The height is taken before the new text is set, so only a change that moves the row asks
        // the list to place its rows again.
        const int before = itemHeight(row, changed);
        changed.text->setText(m_model.rows()[row].message);
        changed.failureHeight = measureFailure(row);
        if (itemHeight(row, changed) != before)
            emit rowHeightChanged(row);
    }
}

} // namespace velloria
