/*
 * Tests a label that picks the point size at which its text fills its frame, against a reference
 * bisection measured with Qt's font metrics on DejaVu Sans. A table of cases sets lines, limits
 * and frame on a fresh label before its text. It checks that the size lands on a tenth and either
 * equals a pinned limit or lies near the reference. Further tests cover crossed limits, empty
 * text, when a refit happens, loading from a layout, insets and the link identifier.
 */
#include "ui/fittable_font_label.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace velloria {
namespace {

const QString Family = QStringLiteral("DejaVu Sans");
// NaN marks a limit left unset; the cases still pass it to the setters, and the reference then
// reads the limits as 100 and 0.1.
const qreal Unset = std::nan("");

// 17 points is the size the empty-text test expects to stay untouched.
QFont baseFont(qreal pointSize = 17)
{
    QFont font(Family);
    font.setPointSizeF(pointSize);
    return font;
}

// The reference: whether the text fits the box at that size, measured as a person would check it
// (one line: its width; wrapped lines: their width and height), and the largest size that fits,
// found to a thousandth of a point.
bool fits(const FittableFontLabel &label, qreal size)
{
    QFont font = label.font();
    font.setPointSizeF(size);
    // The cast is only needed because QFontMetricsF takes a non-const paint device.
    const QFontMetricsF metrics(font, const_cast<FittableFontLabel *>(&label));
    const QSizeF box = label.size();
    // One line is laid out in a very wide box, so only its width counts and the height is ignored.
    if (label.numberOfLines() == 1)
        return metrics.boundingRect(QRectF(0, 0, 1e6, box.height()), 0, label.text()).width()
               <= box.width();
    // Any other count, 0 included, wraps at the box's width in a very tall box and must fit both
    // ways.
    const QSizeF wrapped =
        metrics.boundingRect(QRectF(0, 0, box.width(), 1e6), Qt::TextWordWrap, label.text())
            .size();
    return wrapped.width() <= box.width() && wrapped.height() <= box.height();
}

qreal largestFittingSize(const FittableFontLabel &label, qreal lower, qreal upper)
{
    // A text too big even at the lower limit gets that limit itself.
    if (!fits(label, lower))
        return lower;
    // Bisection keeps lower fitting and upper not; from 10 to 100 it takes 17 halvings to get
    // under 0.001.
    while (upper - lower > 0.001) {
        const qreal mid = (lower + upper) / 2;
        (fits(label, mid) ? lower : upper) = mid;
    }
    return lower;
}

bool onATenth(qreal size)
{
    // True when the size is a whole number of tenths, e.g. 23.4 gives 234 with a gap under 1e-6.
    return std::abs(size * 10 - std::round(size * 10)) < 1e-6;
}

struct FitCase {
    const char *name;
    QString text;
    QSize frame;
    // 1 means a single line; fits() measures every other value as wrapped text.
    int lines;
    qreal maxFontSize;
    qreal minFontScale;
    // What the fit must end at: the limit it is pinned to, or (when not a number) within a tenth
    // of the largest size that fits.
    qreal expected;
};

class FittableFontLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFontDatabase::hasFamily(Family)) << "fonts-dejavu-core is needed";
        label.setFont(baseFont());
    }

    FittableFontLabel label;
};

TEST_F(FittableFontLabelTest, FitsTheLargestSizeToATenthWithinItsLimits)
{
    const QString longLine = QStringLiteral("Save the date: Anna & Ben are getting married");
    const QString paragraph =
        QStringLiteral("Join us for an evening of music, food and dancing under the stars");
    // Pinned expectations are the limits themselves: 100, and 100 × 0.1 = 10, for the defaults;
    // 40, and 40 × 0.5 = 20, for own limits.
    const FitCase cases[] = {
        {"defaults, a long line in a narrow label", longLine, {700, 40}, 1, Unset, Unset, Unset},
        {"defaults, a short word fits at the upper limit", QStringLiteral("Hi"), {900, 400}, 1,
         Unset, Unset, 100},
        {"defaults, too long even at the lower limit", longLine, {20, 40}, 1, Unset, Unset, 10},
        {"one line ignores the height", QStringLiteral("Tall"), {400, 2}, 1, Unset, Unset, 100},
        {"own limits, fits at the maximum", QStringLiteral("12"), {300, 300}, 1, 40, 0.5, 40},
        {"own limits, between them", longLine, {1000, 60}, 1, 40, 0.5, Unset},
        {"own limits, pinned to the minimum", longLine, {100, 60}, 1, 40, 0.5, 20},
        {"wrapped lines fit width and height", paragraph, {220, 120}, 0, Unset, Unset, Unset},
        {"two lines wrap like any number", paragraph, {300, 80}, 2, 60, 0.1, Unset},
        {"wrapped lines, too tall even at the minimum", paragraph, {220, 10}, 0, Unset, Unset, 10},
    };
    for (const FitCase &c : cases) {
        // A fresh label per case, with the text set last, so the fit runs once with every limit
        // and the frame already in place.
        FittableFontLabel label;
        label.setFont(baseFont());
        label.setNumberOfLines(c.lines);
        label.setMaxFontSize(c.maxFontSize);
        label.setMinFontScale(c.minFontScale);
        label.resize(c.frame);
        label.setText(c.text);
        const qreal size = label.font().pointSizeF();
        EXPECT_TRUE(onATenth(size)) << c.name << ": " << size;
        EXPECT_EQ(label.font().family(), Family) << c.name;
        if (!std::isnan(c.expected)) {
            EXPECT_DOUBLE_EQ(size, c.expected) << c.name;
            continue;
        }
        // Unpinned cases must lie strictly between the limits and within a tenth of the reference.
        const qreal upper = std::isnan(c.maxFontSize) ? 100 : c.maxFontSize;
        const qreal lower = upper * (std::isnan(c.minFontScale) ? 0.1 : c.minFontScale);
        const qreal best = largestFittingSize(label, lower, upper);
        EXPECT_GT(size, lower) << c.name;
        EXPECT_LT(size, upper) << c.name;
        EXPECT_NEAR(size, best, 0.1) << c.name;
    }
}

TEST_F(FittableFontLabelTest, AMinimumScaleAboveOneMeasuresOnceBetweenTheCrossedLimits)
{
    // The lower limit, 150, exceeds the upper, 100: the size at their midpoint decides.
    label.setMinFontScale(1.5);
    label.resize(2000, 400);
    label.setText(QStringLiteral("Hi"));
    // A text that fits at the midpoint 125 takes the upper limit; the longer one below, which does
    // not, takes the lower.
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 100);

    label.setText(QStringLiteral("A much longer line of text"));
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 150);
}

TEST_F(FittableFontLabelTest, EmptyTextKeepsTheSizeAndNoTextDoesNothing)
{
    label.resize(200, 50);
    // A null string leaves hasText false, an empty one true; neither changes the size.
    label.setText(QString());
    EXPECT_FALSE(label.hasText());
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 17);

    label.setText(QStringLiteral(""));
    EXPECT_TRUE(label.hasText());
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 17);

    label.setText(QStringLiteral("Party"));
    const qreal fitted = label.font().pointSizeF();
    EXPECT_NE(fitted, 17);
    // After a fit, clearing the text means a later resize keeps the fitted size.
    label.setText(QString());
    label.resize(40, 50);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), fitted);
}

TEST_F(FittableFontLabelTest, ChangingALimitRefitsOnlyAtTheNextChangeOfTextOrSize)
{
    label.setFrame(QRect(0, 0, 900, 400));
    label.setText(QStringLiteral("Hi"));
    ASSERT_DOUBLE_EQ(label.font().pointSizeF(), 100);

    // Limits are only stored; a one-pixel change of frame makes the label fit again with them.
    label.setMaxFontSize(30);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 100);
    label.setFrame(QRect(0, 0, 901, 400));
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 30);

    // With auto-adjust off, neither new limits, new text nor a new frame change the size.
    label.setAutoAdjustFontSize(false);
    label.setMaxFontSize(50);
    label.setText(QStringLiteral("Ho"));
    label.setFrame(QRect(0, 0, 902, 400));
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 30);
}

TEST_F(FittableFontLabelTest, ALayoutPassRefitsExceptTheFirstAfterLoading)
{
    label.setText(QStringLiteral("Countdown"));
    label.show();
    label.resize(300, 80);
    const qreal wide = label.font().pointSizeF();

    // Loaded from a layout: fitted once at once, and the first layout pass does not fit again.
    label.setAutoAdjustFontSize(false);
    label.resize(120, 80);
    label.setAutoAdjustFontSize(true);
    // Fits at once and raises the flag; the next resize is skipped and clears it, so the 12 points
    // set by hand survive.
    label.loadedFromLayout();
    EXPECT_TRUE(label.isUpdatingFromIB());
    const qreal narrow = label.font().pointSizeF();
    EXPECT_LT(narrow, wide);
    label.setFont(baseFont(12));
    label.resize(121, 80);
    EXPECT_FALSE(label.isUpdatingFromIB());
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 12);
    // A later resize fits again, back to the earlier wide size.
    label.resize(300, 80);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), wide);
}

TEST_F(FittableFontLabelTest, InsetsMoveAndShrinkTheDrawnTextButNotTheFittedSize)
{
    // Renders the label black on white and returns the box around every pixel darker than mid
    // grey.
    const auto drawnInk = [](FittableFontLabel &l) {
        l.setAutoFillBackground(true);
        QPalette palette = l.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        l.setPalette(palette);
        const QImage image = l.grab().toImage();
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setFrame(QRect(0, 0, 240, 80));
    label.setText(QStringLiteral("Invitation"));
    const qreal plainSize = label.font().pointSizeF();
    const QRect plainInk = drawnInk(label);

    FittableFontLabel inset;
    inset.setFont(baseFont());
    inset.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inset.setLeftInset(30);
    inset.setTopInset(12);
    inset.setRightInset(5);
    inset.setBottomInset(5);
    inset.setFrame(QRect(0, 0, 240, 80));
    inset.setText(QStringLiteral("Invitation"));
    // The fit ignores the insets: the size equals the plain label's.
    EXPECT_DOUBLE_EQ(inset.font().pointSizeF(), plainSize);
    // Text rectangle from (30, 12): 240 − 30 − 5 = 205 wide and 80 − 12 − 5 = 63 high.
    EXPECT_EQ(inset.textRect(), QRectF(30, 12, 205, 63));
    const QRect insetInk = drawnInk(inset);
    ASSERT_FALSE(plainInk.isEmpty());
    // Top-left alignment makes the ink shift by exactly the left and top insets.
    EXPECT_EQ(insetInk.left() - plainInk.left(), 30);
    EXPECT_EQ(insetInk.top() - plainInk.top(), 12);
    // The drawing rectangle is narrower than the fitted text: the text is cut at its right.
    EXPECT_LE(insetInk.right(), 239);
}

TEST_F(FittableFontLabelTest, KeepsTheLinkIdentifierItIsGiven)
{
    EXPECT_FALSE(label.linkIdentifier().has_value());
    label.setLinkIdentifier(QStringLiteral("daysLeft"));
    EXPECT_EQ(label.linkIdentifier(), std::optional<QString>(QStringLiteral("daysLeft")));
}

} // namespace
} // namespace velloria
