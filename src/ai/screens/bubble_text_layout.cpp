/*
 * Wraps text that arrives in pieces. When the new text only extends the old, setText keeps the
 * frozen blocks, and layOutTail lays out again only the text from m_tailStart. When the tail grows
 * past KeptLines + FreezeBatch lines, all but its last KeptLines lines become a frozen Block. That
 * block shares the tail's QTextLayout, and the tail's start and top move past it. draw finds the
 * first visible frozen block by binary search and paints only the lines inside the clip.
 */
#include "bubble_text_layout.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velloria {

BubbleTextLayout::BubbleTextLayout(const QFont &font, int width)
    : m_font(font), m_width(std::max(width, 1))
{
    layOutTail();
}

BubbleTextLayout::~BubbleTextLayout() = default;

void BubbleTextLayout::setText(const QString &text)
{
    // "Hel" followed by "Hello" counts as appended, but "Help" does not, and that starts the
    // layout over from the first character.
    const bool appended = text.size() >= m_text.size() && text.startsWith(m_text);
    m_text = text;
    if (!appended) {
        m_frozen.clear();
        m_tailStart = 0;
        m_tailTop = 0;
    }
    layOutTail();
}

void BubbleTextLayout::layOutTail()
{
    QString part = m_text.mid(m_tailStart);
    // A line break of the text is a hard break of its layout; the length stays the same, so
    // positions in the part are positions in the text.
    part.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(part, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();

    const int lines = layout->lineCount();
    const qreal shift = m_tailTop;
    if (lines > KeptLines + FreezeBatch) {
        const QTextLine kept = layout->lineAt(lines - KeptLines);
        // The frozen block ends where the first kept line begins, in text coordinates.
        m_frozen.push_back(Block{layout, 0, lines - KeptLines, m_tailTop, m_tailTop + kept.y(),
                                 shift});
        m_tailStart += kept.textStart();
        m_tailTop += kept.y();
        // The tail still points into the same layout, so it keeps the old shift. The next call
        // lays out again from the new m_tailStart, starting at m_tailTop.
        m_tail = Block{layout, lines - KeptLines, lines, m_tailTop, shift + y, shift};
        return;
    }
    m_tail = Block{layout, 0, lines, m_tailTop, shift + y, shift};
}

int BubbleTextLayout::height() const
{
    // The small margin stops float sums such as 40.0000001 from rounding up to 41.
    return int(std::ceil(m_tail.bottom - 1e-6));
}

int BubbleTextLayout::lineCount() const
{
    int lines = m_tail.endLine - m_tail.firstLine;
    for (const Block &block : m_frozen)
        lines += block.endLine - block.firstLine;
    return lines;
}

void BubbleTextLayout::draw(QPainter *painter, const QPointF &topLeft, const QRectF &clip) const
{
    const qreal top = clip.top() - topLeft.y();
    const qreal bottom = clip.bottom() - topLeft.y();
    // Binary search works because frozen blocks are appended top to bottom, so their bottoms only
    // grow.
    auto block = std::partition_point(m_frozen.begin(), m_frozen.end(),
                                      [top](const Block &b) { return b.bottom <= top; });
    for (; block != m_frozen.end() && block->top < bottom; ++block)
        drawBlock(*block, painter, topLeft, top, bottom);
    if (m_tail.top < bottom && m_tail.bottom > top)
        drawBlock(m_tail, painter, topLeft, top, bottom);
}

void BubbleTextLayout::drawBlock(const Block &block, QPainter *painter, const QPointF &topLeft,
                                 qreal top, qreal bottom)
{
    const QPointF origin(topLeft.x(), topLeft.y() + block.shift);
    for (int i = block.firstLine; i < block.endLine; ++i) {
        const QTextLine line = block.layout->lineAt(i);
        const qreal lineTop = line.y() + block.shift;
        // Lines go down the page, so the first one below the clip ends the loop.
        if (lineTop >= bottom)
            break;
        if (lineTop + line.height() > top)
            line.draw(painter, origin);
    }
}

} // namespace velloria
