#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QRectF;
class QTextLayout;

namespace velloria {

// The wrapped lines of one bubble's text at one width. When the text grows by a piece at its
// end, only its last lines are laid out again: the lines before them cannot change, so a piece
// costs the same whether the text is ten characters long or twenty thousand. Drawing visits only
// the lines inside the clip.
class BubbleTextLayout {
public:
    // The lines laid out again with every piece: the last one, and the one before it, whose end
    // may move when the piece changes how the last word may break.
    static constexpr int KeptLines = 2;
    // Lines are set aside for good in batches, so a long text holds few layouts.
    static constexpr int FreezeBatch = 8;

    BubbleTextLayout(const QFont &font, int width);
    ~BubbleTextLayout();
    BubbleTextLayout(const BubbleTextLayout &) = delete;
    BubbleTextLayout &operator=(const BubbleTextLayout &) = delete;

    // A text that starts with the current one is laid out from the current last lines on; any
    // other is laid out whole.
    void setText(const QString &text);
    int width() const { return m_width; }
    // Whole points: every line's height, leading included, summed and rounded up.
    int height() const;
    int lineCount() const;

    // Draws the lines that meet `clip` (in the painter's coordinates) in the painter's pen, the
    // text's top left at `topLeft`.
    void draw(QPainter *painter, const QPointF &topLeft, const QRectF &clip) const;

private:
    // Some lines of one layout, and where they stand in the whole text.
    struct Block {
        std::shared_ptr<QTextLayout> layout;
        int firstLine = 0;
        int endLine = 0;
        qreal top = 0;
        qreal bottom = 0;
        // From the layout's coordinates to the text's.
        qreal shift = 0;
    };

    void layOutTail();
    static void drawBlock(const Block &block, QPainter *painter, const QPointF &topLeft,
                          qreal top, qreal bottom);

    QFont m_font;
    int m_width;
    QString m_text;
    // Lines that no appended piece can change, top to bottom.
    std::vector<Block> m_frozen;
    Block m_tail;
    // Where the tail's text starts in m_text, and its top.
    qsizetype m_tailStart = 0;
    qreal m_tailTop = 0;
};

} // namespace velloria
