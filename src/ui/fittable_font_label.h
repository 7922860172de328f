#pragma once

#include <QLabel>

#include <cmath>
#include <optional>

namespace velloria {

// A label that chooses its own font size: whenever its text or size changes it searches, by
// bisection between a lower and an upper limit, for the largest point size at which its text
// still fits inside its bounds, rounded down to a tenth of a point, keeping the font's face. It
// can draw its text inset from its edges; the insets do not change the size it fits to.
//
// The label's size does not follow its text (the text follows the size), so layouts give it the
// room they have rather than asking it for a size hint.
class FittableFontLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoAdjustFontSize READ autoAdjustFontSize WRITE setAutoAdjustFontSize)
    Q_PROPERTY(qreal maxFontSize READ maxFontSize WRITE setMaxFontSize)
    Q_PROPERTY(qreal minFontScale READ minFontScale WRITE setMinFontScale)
    Q_PROPERTY(qreal leftInset READ leftInset WRITE setLeftInset)
    Q_PROPERTY(qreal rightInset READ rightInset WRITE setRightInset)
    Q_PROPERTY(qreal topInset READ topInset WRITE setTopInset)
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset)
    Q_PROPERTY(int numberOfLines READ numberOfLines WRITE setNumberOfLines)
public:
    // The limits used while maxFontSize or minFontScale is unset (not a number).
    static constexpr qreal DefaultMaxFontSize = 100;
    static constexpr qreal DefaultMinFontScale = 0.1;
    // The search stops once its interval is this narrow.
    static constexpr qreal Precision = 0.1;

    explicit FittableFontLabel(QWidget *parent = nullptr);

    // Setting these stores the value only; the next change of text or size fits with it.
    bool autoAdjustFontSize() const { return m_autoAdjustFontSize; }
    void setAutoAdjustFontSize(bool on) { m_autoAdjustFontSize = on; }
    qreal maxFontSize() const { return m_maxFontSize; }
    void setMaxFontSize(qreal size) { m_maxFontSize = size; }
    qreal minFontScale() const { return m_minFontScale; }
    void setMinFontScale(qreal scale) { m_minFontScale = scale; }
    qreal leftInset() const { return m_insets.left(); }
    void setLeftInset(qreal inset);
    qreal rightInset() const { return m_insets.right(); }
    void setRightInset(qreal inset);
    qreal topInset() const { return m_insets.top(); }
    void setTopInset(qreal inset);
    qreal bottomInset() const { return m_insets.bottom(); }
    void setBottomInset(qreal inset);
    // 1: one line, measured without a width limit; any other number (0: unlimited) wraps at
    // the label's width.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // A free tag that screens store on the label and read back; the label never reads it.
    const std::optional<QString> &linkIdentifier() const { return m_linkIdentifier; }
    void setLinkIdentifier(const std::optional<QString> &identifier)
    {
        m_linkIdentifier = identifier;
    }

    // Sets the text, then fits. A null text counts as no text at all, an empty one as text.
    // (QLabel::setText is no virtual: call it through this class.)
    void setText(const QString &text);
    bool hasText() const { return !m_textIsNull; }
    // Sets the label's geometry, then fits.
    void setFrame(const QRect &frame);
    // For a screen that has just placed and configured the label: fits once, and lets the first
    // layout pass that follows go without fitting again.
    void loadedFromLayout();
    bool isUpdatingFromIB() const { return m_isUpdatingFromIB; }

    // Fits the font to the label's text and bounds with the current limits.
    void fitFontSize();

    // Where the text is drawn: the contents less the insets.
    QRectF textRect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool isTooBig(qreal pointSize, const QSizeF &target) const;

    bool m_autoAdjustFontSize = true;
    qreal m_maxFontSize = std::nan("");
    qreal m_minFontScale = std::nan("");
    QMarginsF m_insets;
    int m_numberOfLines = 1;
    std::optional<QString> m_linkIdentifier;
    bool m_isUpdatingFromIB = false;
    bool m_textIsNull = true;
};

} // namespace velloria
