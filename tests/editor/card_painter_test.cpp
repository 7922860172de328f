#include "editor/card_painter.h"
#include "editor/label_fitter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// A card rendered as an export does: the canvas scaled to the image.
// At a scale, as the painter's transform or (byRatio) as the image's device pixel ratio, as the
// editor's snapshot for the export screen is.
QImage render(const Card &card, qreal scale = 1, int dpi = 96, bool byRatio = false)
{
    QImage image((card.canvasSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    if (byRatio)
        image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    if (!byRatio)
        painter.scale(scale, scale);
    CardPainter::paintCard(painter, card);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

Card smallCard()
{
    Card card;
    card.canvasSize = QSizeF(200, 200);
    return card;
}

CardElement element(CardElement::Kind kind, const QRectF &frame)
{
    CardElement e;
    e.kind = kind;
    e.setFrame(frame);
    return e;
}

QImage solid(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect inkRect(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

bool near(QRgb pixel, const QColor &color, int tolerance = 3)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerance
           && qAbs(qGreen(pixel) - color.green()) <= tolerance
           && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

} // namespace

TEST(CardPainter, BackgroundColourUnderAnAspectFilledPictureClippedToTheCard)
{
    Card card = smallCard();
    card.background.color = QColor(Qt::green);
    EXPECT_TRUE(near(render(card).pixel(100, 100), Qt::green));

    // A wide picture aspect-filled: it covers the card, nothing of it outside.
    card.background.picture.bitmap = solid({400, 100}, Qt::blue);
    const QImage image = render(card);
    EXPECT_TRUE(near(image.pixel(1, 1), Qt::blue));
    EXPECT_TRUE(near(image.pixel(198, 198), Qt::blue));

    card.background.contentMode = ContentMode::AspectFit; // a band across the middle
    const QImage fit = render(card);
    EXPECT_TRUE(near(fit.pixel(100, 100), Qt::blue));
    EXPECT_TRUE(near(fit.pixel(100, 10), Qt::green));
}

TEST(CardPainter, PicturesStayInsideTheirFrameWithTheirContentMode)
{
    const struct {
        Picture picture;
        ContentMode mode;
        QRect expectedInk;
    } cases[] = {
        {{{}, solid({10, 10}, Qt::red), false, {}}, ContentMode::ScaleToFill, QRect(20, 40, 100, 50)},
        {{{}, solid({10, 10}, Qt::red), false, {}}, ContentMode::AspectFit, QRect(45, 40, 50, 50)},
        {{{}, solid({10, 10}, Qt::red), false, {}}, ContentMode::AspectFill, QRect(20, 40, 100, 50)},
        {{QStringLiteral("cloud"), {}, false, {}}, ContentMode::ScaleToFill, QRect(20, 40, 100, 50)},
    };
    for (const auto &c : cases) {
        Card card = smallCard();
        CardElement e = element(CardElement::Kind::Image, QRectF(20, 40, 100, 50));
        e.picture = c.picture;
        e.contentMode = c.mode;
        card.elements.append(e);
        const QRect ink = inkRect(render(card));
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(c.expectedInk.contains(ink)) << int(c.mode);
        if (c.picture.artName.isEmpty()) {
            EXPECT_EQ(ink, c.expectedInk) << int(c.mode);
        }
    }
}

TEST(CardPainter, TemplateRenderingKeepsOnlyTheAlphaFilledWithTheTint)
{
    const struct {
        qreal scale;
        bool byRatio;
    } cases[] = {{1.0, false}, {3.0, false}, {3.0, true}};
    for (const auto &[scale, byRatio] : cases) {
        Card card = smallCard();
        QImage shape = solid({20, 20}, Qt::transparent);
        QPainter(&shape).fillRect(0, 0, 10, 20, Qt::red); // left half opaque
        CardElement e = element(CardElement::Kind::Image, QRectF(0, 0, 100, 100));
        e.picture = Picture{{}, shape, true, {}};
        e.tintColor = QColor(Qt::magenta);
        card.elements.append(e);
        const QImage image = render(card, scale, 96, byRatio);
        EXPECT_TRUE(near(image.pixel(25 * scale, 50 * scale), Qt::magenta)) << scale << byRatio;
        EXPECT_TRUE(near(image.pixel(75 * scale, 50 * scale), Qt::white)) << scale << byRatio;

        // Vector art in template rendering: tinted, and drawn at the target's resolution.
        card.elements.first().picture = Picture{QStringLiteral("cloud"), {}, true, {}};
        const QImage art = render(card, scale, 96, byRatio);
        bool tinted = false;
        for (int y = 0; y < art.height() && !tinted; ++y) {
            for (int x = 0; x < art.width() && !tinted; ++x)
                tinted = near(art.pixel(x, y), Qt::magenta, 0);
        }
        EXPECT_TRUE(tinted) << scale << byRatio;
        for (int y = 0; y < art.height(); y += 7) {
            for (int x = 0; x < art.width(); x += 7) {
                const QRgb p = art.pixel(x, y);
                // Only mixes of the tint with the white below: green never shows.
                ASSERT_GE(qRed(p), qGreen(p)) << x << ',' << y;
            }
        }
    }
}

TEST(CardPainter, ElementsAreTransformedAboutTheirCentreWithTheirOpacity)
{
    Card card = smallCard();
    CardElement e = element(CardElement::Kind::Image, QRectF(50, 90, 100, 20));
    e.picture.bitmap = solid({10, 10}, Qt::black);
    e.transform = QTransform().rotate(90);
    e.opacity = 0.5;
    card.elements.append(e);
    const QRect ink = inkRect(render(card));
    // A 100 x 20 bar about (100, 100), turned upright.
    EXPECT_NEAR(ink.left(), 90, 1);
    EXPECT_NEAR(ink.right(), 109, 1);
    EXPECT_NEAR(ink.top(), 50, 1);
    EXPECT_NEAR(ink.bottom(), 149, 1);
    EXPECT_TRUE(near(render(card).pixel(100, 100), QColor(127, 127, 127), 2));
}

// What the fit measures is what is painted: the ink of a fitted text stays in its box on a
// 96-dpi screen image, at export scale 3 and on a 300-dpi image.
TEST(CardPainter, FittedTextInkStaysInsideItsBounds)
{
    const struct {
        const char *font;
        const char *text;
        QRectF frame;
    } cases[] = {
        {"OpenSans", "Hello there", {20, 30, 160, 40}},
        {"OpenSans-Semibold", "MMMM\nWWWW", {30, 20, 120, 150}},
        {"LiberationSerif", "Save the Date", {10, 100, 181.5, 75.5}},
        {"Comfortaa-Bold", "Oh Baby!", {37.5, 50, 120, 37.5}},
    };
    for (const auto &c : cases) {
        CardElement e = element(CardElement::Kind::Text, c.frame);
        e.text = QString::fromUtf8(c.text);
        e.font = FontSpec{QString::fromLatin1(c.font), 100};
        e.textColor = QColor(Qt::black);
        ASSERT_TRUE(LabelFitter::refit(e));
        Card card = smallCard();
        card.elements.append(e);
        const QRect screenInk = inkRect(render(card));
        for (const auto &[scale, dpi] : {std::pair{1.0, 96}, {3.0, 96}, {1.0, 300}, {3.0, 72}}) {
            const QRect ink = inkRect(render(card, scale, dpi));
            // The same canvas-space box whatever the device: only antialiasing differs.
            const QRectF inCanvas(QPointF(ink.topLeft()) / scale, QSizeF(ink.size()) / scale);
            EXPECT_NEAR(inCanvas.left(), screenInk.left(), 1.0) << c.font << " x" << scale;
            EXPECT_NEAR(inCanvas.right(), screenInk.right() + 1, 1.0) << c.font << " x" << scale;
            EXPECT_NEAR(inCanvas.top(), screenInk.top(), 1.0) << c.font << " x" << scale;
            EXPECT_NEAR(inCanvas.bottom(), screenInk.bottom() + 1, 1.0) << c.font << " x" << scale;
            ASSERT_FALSE(ink.isEmpty()) << c.font;
            const QRectF box(c.frame.topLeft() * scale, c.frame.size() * scale);
            // One device pixel of antialiasing at the edges.
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(QRectF(ink))) << c.font << " x" << scale;
            // The text fills the box in at least one direction: it was fitted, not shrunk away.
            EXPECT_TRUE(ink.width() > box.width() * 0.6 || ink.height() > box.height() * 0.4)
                << c.font << " x" << scale;
        }
    }
}

TEST(CardPainter, TextOfSizeZeroDrawsNothingAndNoColourMeansBlack)
{
    CardElement e = element(CardElement::Kind::Text, QRectF(20, 20, 160, 160));
    e.text = QStringLiteral("I");
    e.font = FontSpec{QStringLiteral("OpenSans"), 0};
    Card card = smallCard();
    card.elements.append(e);
    EXPECT_TRUE(inkRect(render(card)).isEmpty());

    card.elements.first().font->pointSize = 150;
    const QImage image = render(card);
    EXPECT_TRUE(near(image.pixel(100, 100), Qt::black));
}
