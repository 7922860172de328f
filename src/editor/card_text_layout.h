#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRectF;
class QTextLayout;

namespace velloria {

// A card text shaped once, unhinted, at its font's design size (one pixel per font unit) and
// scaled from there: the box it takes and the glyphs it draws at any size are exact multiples of
// the design metrics, so what is measured is what is painted, on every device and at every scale.
// Only explicit line breaks start a line; the box is the widest line by the sum of line heights.
class CardTextLayout {
public:
    CardTextLayout(const QString &fontName, const QString &text);
    ~CardTextLayout();
    CardTextLayout(CardTextLayout &&) noexcept;
    CardTextLayout &operator=(CardTextLayout &&) noexcept;

    // The layout of this text in this font, shaped once and kept for the texts used lately:
    // the canvas paints and refits the same few texts over and over (every frame of a drag).
    static std::shared_ptr<const CardTextLayout> shaped(const QString &fontName,
                                                        const QString &text);

    QSizeF size(qreal fontSize) const;
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    // Draws the lines centred in rect with the painter's pen; nothing at a size of 0 or less.
    void draw(QPainter &painter, const QRectF &rect, qreal fontSize) const;

private:
    struct Line {
        std::unique_ptr<QTextLayout> layout; // glyphs placed from the line's top-left
        qreal width = 0;
        qreal height = 0;
    };

    std::vector<Line> m_lines;
    qreal m_designSize = 1;
    qreal m_width = 0;
    qreal m_height = 0;
};

} // namespace velloria
