/*
 * Fits a label's font to its bounds by bisection on the point size, and draws the text itself
 * inside its insets. setText, setFrame, loadedFromLayout and resize events call fitFontSize.
 * fitFontSize tests candidate sizes with isTooBig against the label's whole size, measuring either
 * one line with no width limit or text wrapped at the label's width. The result becomes the
 * label's font.
 */
#include "fittable_font_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velloria {

namespace {

// A side without limit for measuring. Qt lays text out in fixed-point numbers that end near 2^25,
// so the largest double would overflow; no text reaches this height or width.
constexpr qreal Unbounded = 1e6;

} // namespace

FittableFontLabel::FittableFontLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FittableFontLabel::setLeftInset(qreal inset)
{
    m_insets.setLeft(inset);
    update();
}

void FittableFontLabel::setRightInset(qreal inset)
{
    m_insets.setRight(inset);
    update();
}

void FittableFontLabel::setTopInset(qreal inset)
{
    m_insets.setTop(inset);
    update();
}

void FittableFontLabel::setBottomInset(qreal inset)
{
    m_insets.setBottom(inset);
    update();
}

void FittableFontLabel::setNumberOfLines(int lines)
{
    m_numberOfLines = lines;
    setWordWrap(lines != 1);
}

void FittableFontLabel::setText(const QString &text)
{
    // Recorded before fitting, because fitFontSize leaves the font untouched while the text is
    // null.
    m_textIsNull = text.isNull();
    QLabel::setText(text);
    if (m_autoAdjustFontSize)
        fitFontSize();
}

void FittableFontLabel::setFrame(const QRect &frame)
{
    setGeometry(frame);
    if (m_autoAdjustFontSize)
        fitFontSize();
}

void FittableFontLabel::loadedFromLayout()
{
    // The flag makes the next resizeEvent skip its fit. resizeEvent clears the flag either way, so
    // only one layout pass is skipped.
    m_isUpdatingFromIB = m_autoAdjustFontSize;
    if (m_autoAdjustFontSize)
        fitFontSize();
}

void FittableFontLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (!m_isUpdatingFromIB && m_autoAdjustFontSize)
        fitFontSize();
    m_isUpdatingFromIB = false;
}

bool FittableFontLabel::isTooBig(qreal pointSize, const QSizeF &target) const
{
    QFont candidate = font();
    candidate.setPointSizeF(pointSize);
    // Measured against the label as paint device, so the metrics match the label's resolution.
    const QFontMetricsF metrics(candidate, const_cast<FittableFontLabel *>(this));
    if (m_numberOfLines == 1) {
        // One line: the unbounded width never wraps, so only the text's width is compared with the
        // target.
        const QRectF box(0, 0, Unbounded, target.height());
        return metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text()).width()
               > target.width();
    }
    const QRectF box(0, 0, target.width(), Unbounded);
    const QSizeF size =
        metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text()).size();
    return size.height() > target.height() || size.width() > target.width();
}

void FittableFontLabel::fitFontSize()
{
    if (m_textIsNull)
        return;
    // The target is the whole widget, not textRect, so the insets never shrink the text.
    const QSizeF target = size();
    QFont fitted = font();
    // An empty text keeps the current font, instead of growing it to the upper limit.
    if (text().isEmpty()) {
        setFont(fitted);
        return;
    }

    // With both limits unset, upper is 100 and lower is 100 × 0.1 = 10.
    const qreal upper = std::isnan(m_maxFontSize) ? DefaultMaxFontSize : m_maxFontSize;
    const qreal lower = upper * (std::isnan(m_minFontScale) ? DefaultMinFontScale : m_minFontScale);
    // Every fit narrows the interval to the precision: there is no early exit, so a size that
    // fits is not taken before the search knows there is no larger one.
    qreal lo = lower;
    qreal hi = upper;
    qreal found = upper;
    for (;;) {
        // From 10 to 100 the interval halves on each pass: 90, 45, 22.5 and so on, reaching
        // 90/1024 ≈ 0.088 after ten halvings. The last midpoint's test then picks hi if that
        // midpoint fits, and lo if it does not.
        const qreal mid = (lo + hi) / 2;
        const bool tooBig = isTooBig(mid, target);
        if (hi - lo <= Precision) {
            found = tooBig ? lo : hi;
            break;
        }
        (tooBig ? hi : lo) = mid;
    }
    // Rounded down to a tenth of a point, so a found size of 23.47 becomes 23.4.
    fitted.setPointSizeF(std::floor(found * 10) / 10);
    setFont(fitted);
}

QRectF FittableFontLabel::textRect() const
{
    return QRectF(contentsRect()).marginsRemoved(m_insets);
}

void FittableFontLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // The text is drawn by hand so the insets apply. It wraps exactly when setNumberOfLines turned
    // word wrap on.
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(textRect(), flags, text());
}

} // namespace velloria
