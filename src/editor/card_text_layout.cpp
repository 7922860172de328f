/*
 * Shapes a text once, at its font's design size, into one QTextLayout per explicit line. It then
 * scales those metrics and glyph runs linearly to any size. shaped keeps recent layouts in a
 * main-thread cache keyed by font name and text. size and draw divide by the same design size, so
 * the measured box matches the painted glyphs.
 */
#include "card_text_layout.h"

#include "card_fonts.h"
#include "platform/system/main_thread.h"

#include <QCache>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>

namespace velloria {

namespace {

constexpr qreal FallbackDesignSize = 2048;
// Each cache entry costs 1, so the cache holds at most 64 layouts and drops the least recently
// used.
constexpr int ShapedTextsKept = 64;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR followed by an LF is one break, so skipping the LF avoids an empty line between
        // them: "a\r\nb" gives "a" and "b".
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // This is the text after the last break. It is empty when the text ends in a break, so "a\n"
    // gives "a" and "", and an empty text still yields one line.
    lines.append(text.mid(start));
    return lines;
}

} // namespace

std::shared_ptr<const CardTextLayout> CardTextLayout::shaped(const QString &fontName,
                                                             const QString &text)
{
    // The cache belongs to the main thread, where the canvas and the exports run; other threads
    // shape their own.
    if (!onMainThread())
        return std::make_shared<const CardTextLayout>(fontName, text);

    using Entry = std::shared_ptr<const CardTextLayout>;
    static QCache<QString, Entry> cache(ShapedTextsKept);
    // NUL separates the parts, so "ab" with "c" and "a" with "bc" get different keys.
    const QString key = fontName + QChar(0) + text;
    if (const Entry *kept = cache.object(key))
        return *kept;
    // QCache takes ownership of the heap entry and may delete it during insert, so the shared
    // pointer is copied out first.
    auto *entry = new Entry(std::make_shared<const CardTextLayout>(fontName, text));
    const Entry layout = *entry;
    cache.insert(key, entry);
    return layout;
}

CardTextLayout::CardTextLayout(const QString &fontName, const QString &text)
{
    // At one pixel per font unit every advance, kerning pair and vertical metric of the face is a
    // whole number, so nothing is rounded before the linear scaling.
    const qreal unitsPerEm = QRawFont::fromFont(CardFonts::font(fontName, 12)).unitsPerEm();
    m_designSize = unitsPerEm >= 16 ? unitsPerEm : FallbackDesignSize;
    const QFont font = CardFonts::font(fontName, m_designSize);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    const QStringList lines = splitLines(text);
    for (const QString &lineText : lines) {
        Line line;
        line.layout = std::make_unique<QTextLayout>(
            lineText, font, const_cast<QPaintDevice *>(CardFonts::referenceDevice()));
        line.layout->setTextOption(option);
        line.layout->beginLayout();
        QTextLine textLine = line.layout->createLine();
        if (textLine.isValid()) {
            // With NoWrap and width 0, the whole line is laid out unbroken; the natural width, not
            // the line width, gives the measurement.
            textLine.setLineWidth(0);
            textLine.setPosition(QPointF(0, 0));
            line.width = textLine.naturalTextWidth();
            // A negative leading counts as 0, so a line is never shorter than its ascent plus
            // descent.
            line.height = textLine.ascent() + textLine.descent() + qMax<qreal>(0, textLine.leading());
        }
        line.layout->endLayout();
        m_width = qMax(m_width, line.width);
        m_height += line.height;
        m_lines.push_back(std::move(line));
    }
}

CardTextLayout::~CardTextLayout() = default;
CardTextLayout::CardTextLayout(CardTextLayout &&) noexcept = default;
CardTextLayout &CardTextLayout::operator=(CardTextLayout &&) noexcept = default;

QSizeF CardTextLayout::size(qreal fontSize) const
{
    // Multiplying and dividing by positive constants is monotonic in IEEE arithmetic: a larger
    // size never gives a smaller box, which the label fit relies on.
    return QSizeF(m_width * fontSize / m_designSize, m_height * fontSize / m_designSize);
}

void CardTextLayout::draw(QPainter &painter, const QRectF &rect, qreal fontSize) const
{
    if (!(fontSize > 0) || m_lines.empty())
        return;
    const QSizeF box = size(fontSize);
    const qreal scale = fontSize / m_designSize;
    painter.save();
    painter.translate(rect.center() - QPointF(box.width() / 2, box.height() / 2));
    painter.scale(scale, scale);
    qreal top = 0;
    for (const Line &line : m_lines) {
        // Each line is centred within the widest line, in design units before the scaling.
        const QPointF origin((m_width - line.width) / 2, top);
        const QList<QGlyphRun> runs = line.layout->glyphRuns();
        for (const QGlyphRun &run : runs)
            painter.drawGlyphRun(origin, run);
        top += line.height;
    }
    painter.restore();
}

} // namespace velloria
