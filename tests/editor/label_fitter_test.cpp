/*
 * Checks how LabelFitter picks a text size for a CardTextLayout inside a frame. fit must return
 * exactly what fitByScan returns over a grid of texts, fonts and frames. The chosen size must be
 * the largest whole step below the frame's smaller side whose box still fits. Further tests pin
 * down how CardTextLayout counts lines and how its box compares with Qt's own unhinted layout. The
 * last test shows that refit changes a CardElement's point size only when the element has both
 * text and a font.
 */
#include "editor/card.h"
#include "editor/card_fonts.h"
#include "editor/card_text_layout.h"
#include "editor/label_fitter.h"

#include <QTextLayout>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// The texts cover a single word, a long single line, explicit breaks, a run of empty lines and
// non-Latin scripts written as UTF-8 byte strings.
const char *const Texts[] = {
    "Party",
    "Join us for an afternoon of sunshine, games and far too much cake by the pool",
    "Emma & James\nrequest the pleasure\nof your company",
    "Line one\n\n\nLine four",
    "\xce\x9a\xce\xb1\xce\xbb\xce\xae \xcf\x87\xcf\x81\xce\xbf\xce\xbd\xce\xb9\xce\xac", // Greek
    "\xe3\x81\x8a\xe8\xaa\x95\xe7\x94\x9f\xe6\x97\xa5\xe3\x81\x8a\xe3\x82\x81\xe3\x81\xa7\xe3\x81"
    "\xa8\xe3\x81\x86",                                                                   // Japanese
    "\xd8\xb9\xd9\x8a\xd8\xaf \xd9\x85\xd9\x8a\xd9\x84\xd8\xa7\xd8\xaf \xd8\xb3\xd8\xb9\xd9\x8a\xd8"
    "\xaf",                                                                               // Arabic
};

// Each face name is turned into a QString with fromLatin1 and handed to CardTextLayout. The list
// mixes weights and styles, so each name is measured on its own.
const char *const Fonts[] = {"OpenSans", "OpenSans-Semibold", "DancingScript-Bold",
                             "LobsterTwo-BoldItalic", "Comfortaa-Light", "LiberationSerif-Italic",
                             "DejaVuSans-ExtraLight", "NoSuchFace-Regular"};

// The frames include fractional sides, a zero width, a zero height or both, sides far smaller than
// any glyph, extreme aspect ratios and sides of 1e300. This compares fit and fitByScan both where
// nothing fits and where a side is enormous.
const QSizeF Frames[] = {
    {500, 500}, {375, 40},   {300, 71.25}, {40, 300},  {75.5, 20.25}, {187.5, 37.5},
    {100, 0},   {0, 100},    {0, 0},       {3, 2},     {0.5, 0.75},   {1000, 12},
    {12, 1000}, {262.5, 48.75}, {1e300, 1e300}, {1e300, 30.5},
};

// Decodes the UTF-8 byte strings in Texts. fromLatin1 would instead turn each multibyte character
// into several characters.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// EXPECT_EQ compares the two qreal results exactly, so even a rounding difference between fit and
// fitByScan fails. Each failure names the font, the text and the frame.
TEST(LabelFitter, FitEqualsTheLinearScanOnEveryTextFontAndFrame)
{
    int noFit = 0;
    for (const char *font : Fonts) {
        for (const char *words : Texts) {
            const CardTextLayout layout(QString::fromLatin1(font), text(words));
            for (const QSizeF &frame : Frames) {
                const qreal scanned = LabelFitter::fitByScan(layout, frame);
                EXPECT_EQ(LabelFitter::fit(layout, frame), scanned)
                    << font << " | " << words << " | " << frame.width() << 'x' << frame.height();
                // If the box at the scanned size is wider or taller than the frame, no candidate
                // size fitted. Such cases still have to match between the two methods.
                const QSizeF box = layout.size(scanned);
                if (box.width() > frame.width() || box.height() > frame.height())
                    ++noFit;
            }
        }
    }
    // The table has frames too small for any text: the no-fit path is covered.
    EXPECT_GT(noFit, 0);
}

// Candidates start at the frame's smaller side and go down in steps of one, and the first one that
// fits wins. For example, a 100.5 x 40.5 frame gives a largest size of 40.5 and candidates 40.5,
// 39.5 and so on. So fmod(largest - size, 1) must be 0.
TEST(LabelFitter, ChoosesTheLargestStepThatFitsCountingFromTheSmallerSide)
{
    const struct {
        const char *text;
        QSizeF frame;
    } cases[] = {
        {"Hi", {100, 40}},        // a short word: never above the frame's height
        {"Hi", {100.5, 40.5}},    // fractional sides: 40.5, 39.5, …
        {"A much longer line of words", {300, 200}}, // limited by the width
    };
    for (const auto &c : cases) {
        const CardTextLayout layout(QStringLiteral("OpenSans"), text(c.text));
        const qreal largest = qMin(c.frame.width(), c.frame.height());
        const qreal size = LabelFitter::fit(layout, c.frame);
        EXPECT_LE(size, largest) << c.text;
        EXPECT_GT(size, 0) << c.text;
        EXPECT_EQ(std::fmod(largest - size, 1.0), 0.0) << c.text;
        const QSizeF box = layout.size(size);
        EXPECT_LE(box.width(), c.frame.width()) << c.text;
        EXPECT_LE(box.height(), c.frame.height()) << c.text;
        // When the next step up is still within the smaller side, its box must overflow in width
        // or height. For example, a result of 30 in a 100 x 40 frame requires size 31 to overflow.
        // This shows the result is the largest fitting step, not merely a fitting one.
        if (size + 1 <= largest) {
            const QSizeF bigger = layout.size(size + 1);
            EXPECT_TRUE(bigger.width() > c.frame.width() || bigger.height() > c.frame.height())
                << c.text;
        }
    }
}

// A zero-height frame makes 0 the smaller side, so no positive step is possible and both methods
// must return exactly 0.
TEST(LabelFitter, ZeroHeightGivesSizeZero)
{
    const CardTextLayout layout(QStringLiteral("OpenSans"), QStringLiteral("Party"));
    EXPECT_EQ(LabelFitter::fit(layout, {200, 0}), 0.0);
    EXPECT_EQ(LabelFitter::fitByScan(layout, {200, 0}), 0.0);
}

// Lines come only from '\n'. "\n\n" gives three empty lines, and 400 'w' characters stay on one
// line with no wrapping. Box height is the line count times one line's height at the same size, so
// empty lines count as much as full ones.
TEST(LabelFitter, OnlyExplicitLineBreaksMakeLines)
{
    const QString font = QStringLiteral("OpenSans");
    const CardTextLayout one(font, QStringLiteral("one"));
    const CardTextLayout three(font, QStringLiteral("one\ntwo\nthree"));
    const CardTextLayout empties(font, QStringLiteral("\n\n"));
    const CardTextLayout longLine(font, QString(400, u'w'));
    EXPECT_EQ(three.lineCount(), 3);
    EXPECT_EQ(empties.lineCount(), 3);
    EXPECT_EQ(longLine.lineCount(), 1);
    EXPECT_DOUBLE_EQ(three.size(20).height(), 3 * one.size(20).height());
    EXPECT_DOUBLE_EQ(empties.size(20).height(), 3 * one.size(20).height());
    // The width bound is 100 times a third of the width of "one", roughly the width of 100 average
    // characters. This shows a long line is measured in full and not capped.
    EXPECT_GT(longLine.size(20).width(), 100 * one.size(20).width() / 3);
}

// The box is the face's design metrics scaled: it must agree with Qt's own unhinted layout of
// the text at that very size, to within Qt's 1/64-pixel rounding of each advance. Only whole
// sizes: Qt's font engines round a fractional pixel size (37.5 is shaped as 38), which is why
// card texts are never measured or drawn through a QFont at their own size.
TEST(LabelFitter, BoxAgreesWithAnUnhintedLayoutAtTheSameSize)
{
    for (const char *font : {"OpenSans", "DancingScript-Bold", "LiberationSerif-Italic"}) {
        for (const qreal size : {7.0, 17.0, 38.0, 120.0}) {
            const QString words = QStringLiteral("Celebrate with Emma & James");
            const CardTextLayout layout(QString::fromLatin1(font), words);
            // Qt's layout gets the same QFont that CardFonts builds and the same reference device,
            // with design metrics on. A line width of 1e6 keeps the text on one unwrapped line.
            QTextLayout qt(words, CardFonts::font(QString::fromLatin1(font), size),
                           const_cast<QPaintDevice *>(CardFonts::referenceDevice()));
            QTextOption option;
            option.setUseDesignMetrics(true);
            qt.setTextOption(option);
            qt.beginLayout();
            QTextLine line = qt.createLine();
            line.setLineWidth(1e6);
            qt.endLayout();
            // The width tolerance is the character count over 32, i.e. two 1/64-pixel steps per
            // character. Height compares ascent plus descent with a looser bound of 2 plus a tenth
            // of the size, for example 14 at size 120.
            EXPECT_NEAR(layout.size(size).width(), line.naturalTextWidth(), words.size() / 32.0)
                << font << ' ' << size;
            EXPECT_NEAR(layout.size(size).height(), line.ascent() + line.descent(),
                        2 + size * 0.1)
                << font << ' ' << size;
        }
    }
}

// While the text is unset, refit returns false and leaves point size 90 alone. Once text is set,
// it fits within the 50-unit height. After the font is reset, it returns false again.
TEST(LabelFitter, RefitLeavesElementsWithoutTextOrFontAlone)
{
    CardElement element;
    element.kind = CardElement::Kind::Text;
    element.size = QSizeF(200, 50);
    element.font = FontSpec{QStringLiteral("OpenSans"), 90};
    EXPECT_FALSE(LabelFitter::refit(element));
    EXPECT_EQ(element.font->pointSize, 90);

    element.text = QStringLiteral("Welcome");
    ASSERT_TRUE(LabelFitter::refit(element));
    // The second refit starts from the fitted size instead of 90 and must give the same value. So
    // the result does not depend on the point size refit starts from.
    const qreal first = element.font->pointSize;
    EXPECT_LE(first, 50);
    EXPECT_TRUE(LabelFitter::refit(element));
    EXPECT_EQ(element.font->pointSize, first);

    element.font.reset();
    EXPECT_FALSE(LabelFitter::refit(element));
}
