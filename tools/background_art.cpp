/*
 * Draws the background pictures as opaque images: gradient() fills the whole image with one entry
 * of a fixed blend table, and general() hands the image to one of the pattern painters in a
 * function table. Both take 1-based numbers and return a null QImage for a number out of range or
 * an empty size. Every painter has the same signature, first covers the whole area, then sizes its
 * marks from the width or height, so a picture scales with the size asked for. general() seeds its
 * generator from the number alone, so the same number and size give the same picture on every run.
 */
#include "background_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <array>
#include <cmath>

namespace velloria {

namespace {

// One blend table entry; radial entries ignore angle, and colors slots past colorCount are unused
// and hold 0.
struct Blend {
    bool radial;
    qreal angle; // degrees from the top, linear blends only
    std::array<QRgb, 3> colors;
    // Must be at least 2, because gradient() divides by colorCount - 1: two colours give stops 0
    // and 1, three give 0, 0.5 and 1.
    int colorCount;
};

// Soft pastels and a few deeper evening tones, each readable under dark or light text.
constexpr std::array<Blend, BackgroundArt::GradientCount> Blends{{
    {false, 0, {0xffffd1dc, 0xffd6e6ff, 0}, 2},          // blush to sky
    {false, 45, {0xfffff3b0, 0xffffc6a8, 0xffff9aa2}, 3}, // sunrise
    {true, 0, {0xffffffff, 0xffcde9f6, 0}, 2},           // pale halo
    {false, 90, {0xffe0f7e9, 0xffb5ead7, 0}, 2},          // mint
    {false, 160, {0xff2b2d5c, 0xff6a4c93, 0xffc06c84}, 3}, // dusk
    {true, 0, {0xfffff8e7, 0xfff2d7a7, 0xffd4a373}, 3},   // champagne glow
    {false, 30, {0xffa1c4fd, 0xffc2e9fb, 0}, 2},          // ocean air
    {false, 0, {0xfffbc2eb, 0xffa6c1ee, 0}, 2},           // lavender haze
    {true, 0, {0xfffde2e4, 0xfffad2e1, 0xffe2ece9}, 3},   // rose mist
    {false, 120, {0xffd4fc79, 0xff96e6a1, 0}, 2},         // spring
    {false, 200, {0xff0f2027, 0xff203a43, 0xff2c5364}, 3}, // night sky
    {true, 0, {0xffffecd2, 0xfffcb69f, 0}, 2},           // peach
    {false, 75, {0xfffdfbfb, 0xffebedee, 0}, 2},          // silver
    {false, 20, {0xffffe29f, 0xffffa99f, 0xffff719a}, 3}, // tropical
}};

// The image is filled at once so that any pixel a painter leaves untouched still has a defined
// value.
QImage canvas(const QSize &size, const QColor &fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void softDots(QPainter &p, const QSizeF &s, QRandomGenerator &)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xfff7f1e8));
    // A tenth of the width; odd rows shift right by half a step, so columns start at -1 to keep
    // the left edge covered, and both loops run one step past the edge.
    const qreal step = s.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(232, 180, 184, 150));
    for (int row = 0; row * step * 0.866 < s.height() + step; ++row)
        for (int col = -1; col * step < s.width() + step; ++col)
            p.drawEllipse(QPointF(col * step + (row % 2) * step / 2, row * step * 0.866), step * 0.14,
                          step * 0.14);
}

void confetti(QPainter &p, const QSizeF &s, QRandomGenerator &random)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xfffffdf8));
    const std::array<QColor, 5> colors{QColor(0xffff6b6b), QColor(0xffffd93d), QColor(0xff6bcb77),
                                       QColor(0xff4d96ff), QColor(0xffc77dff)};
    p.setPen(Qt::NoPen);
    const qreal unit = s.width() / 75;
    // Every third piece is a round dot and the rest are rounded bars 2 x 0.8 units, centred on the
    // translated origin.
    for (int i = 0; i < 260; ++i) {
        // The translate and rotate must apply to one piece only; without the matching restore they
        // would pile up from piece to piece.
        p.save();
        p.translate(random.bounded(s.width()), random.bounded(s.height()));
        p.rotate(random.bounded(180.0));
        QColor color = colors[random.bounded(int(colors.size()))];
        color.setAlpha(200);
        p.setBrush(color);
        if (i % 3 == 0)
            p.drawEllipse(QPointF(), unit * 0.8, unit * 0.8);
        else
            p.drawRoundedRect(QRectF(-unit, -unit * 0.4, unit * 2, unit * 0.8), unit * 0.2, unit * 0.2);
        p.restore();
    }
}

void linen(QPainter &p, const QSizeF &s, QRandomGenerator &random)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xffeee6d8));
    // Dark threads every 2 px with alpha 10 to 31, then light crossing threads with alpha 10 to 35
    // drawn over them.
    for (int i = 0; i < int(s.height()); i += 2) {
        p.setPen(QPen(QColor(120, 100, 70, 10 + random.bounded(22)), 1));
        p.drawLine(QPointF(0, i), QPointF(s.width(), i));
    }
    for (int i = 0; i < int(s.width()); i += 2) {
        p.setPen(QPen(QColor(255, 255, 255, 10 + random.bounded(26)), 1));
        p.drawLine(QPointF(i, 0), QPointF(i, s.height()));
    }
}

void marble(QPainter &p, const QSizeF &s, QRandomGenerator &random)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xfffafafa));
    // Each vein starts 20 px above the top and steps down by height/8 until it passes 20 px below
    // the bottom; on a 600 px height that is 9 segments, ending at y = 655.
    for (int vein = 0; vein < 14; ++vein) {
        QPainterPath path;
        qreal x = random.bounded(s.width());
        qreal y = -20;
        path.moveTo(x, y);
        // Fixed per vein, in [-1, 1), so each vein leans one way while the per-step jitter below
        // makes it wander.
        const qreal drift = random.bounded(2.0) - 1.0;
        while (y < s.height() + 20) {
            const qreal ny = y + s.height() / 8;
            const qreal nx = x + drift * s.width() / 10 + (random.bounded(2.0) - 1.0) * s.width() / 8;
            path.cubicTo(x + s.width() / 12, y + s.height() / 24, nx - s.width() / 12,
                         ny - s.height() / 24, nx, ny);
            x = nx;
            y = ny;
        }
        // Veins 0, 5 and 10 are drawn in a 2 px gold pen; the others are grey, with alpha rising
        // by 3 per vein and a random width from 1 to 5 px.
        const bool gold = vein % 5 == 0;
        p.setPen(QPen(gold ? QColor(201, 162, 39, 120) : QColor(120, 120, 130, 40 + vein * 3),
                      gold ? 2.0 : 1.0 + random.bounded(4.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void paper(QPainter &p, const QSizeF &s, QRandomGenerator &random)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xfffbf7ee));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9000; ++i) {
        // About half the specks are light and half dark; with shade 150 the blue channel is 120,
        // so no channel goes negative.
        const int shade = random.bounded(2) ? 255 : 150;
        p.setBrush(QColor(shade, shade - 10, shade - 30, 18));
        p.drawEllipse(QPointF(random.bounded(s.width()), random.bounded(s.height())), 1.2, 1.2);
    }
    // Clear out to 60% of the radius, then fading to a warm tint; corners beyond the radius keep
    // the last stop's colour.
    QRadialGradient vignette(QPointF(s.width() / 2, s.height() / 2), s.height() * 0.75);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(120, 90, 40, 40));
    p.fillRect(QRectF(QPointF(), s), vignette);
}

void stripes(QPainter &p, const QSizeF &s, QRandomGenerator &)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xfffff9f0));
    const qreal band = s.width() / 12;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfff6c6c7));
    for (int i = 0; i * band < s.width(); i += 2)
        p.drawRect(QRectF(i * band, 0, band, s.height()));
    p.setBrush(QColor(255, 255, 255, 110));
    for (int i = 0; i * band < s.width(); i += 2)
        p.drawRect(QRectF(i * band + band * 0.42, 0, band * 0.16, s.height()));
}

// Ten points, 36 degrees apart, alternating between outer and 0.45 × outer; the start at -90
// degrees puts the first tip straight up in screen coordinates.
QPolygonF star(const QPointF &center, qreal outer)
{
    QPolygonF polygon;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? outer * 0.45 : outer;
        const qreal angle = (i * 36 - 90) * M_PI / 180;
        polygon << center + QPointF(std::cos(angle), std::sin(angle)) * radius;
    }
    return polygon;
}

void stars(QPainter &p, const QSizeF &s, QRandomGenerator &random)
{
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, QColor(0xff1b2440));
    sky.setColorAt(1, QColor(0xff3b3f74));
    p.fillRect(QRectF(QPointF(), s), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        p.setBrush(QColor(255, 236, 170, 120 + random.bounded(130)));
        // The outer radius runs from width/140 to width/140 + width/70.
        p.drawPolygon(star(QPointF(random.bounded(s.width()), random.bounded(s.height())),
                           s.width() / 140 + random.bounded(s.width() / 70)));
    }
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor(255, 255, 255, 60 + random.bounded(120)));
        p.drawEllipse(QPointF(random.bounded(s.width()), random.bounded(s.height())), 1.2, 1.2);
    }
}

void gingham(QPainter &p, const QSizeF &s, QRandomGenerator &)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xffffffff));
    // The tone is translucent, so where a vertical and a horizontal band cross the alpha adds up
    // and the square comes out darker.
    const qreal cell = s.width() / 15;
    const QColor tone(120, 170, 220, 70);
    for (int i = 0; i * cell < s.width(); i += 2)
        p.fillRect(QRectF(i * cell, 0, cell, s.height()), tone);
    for (int j = 0; j * cell < s.height(); j += 2)
        p.fillRect(QRectF(0, j * cell, s.width(), cell), tone);
}

void waves(QPainter &p, const QSizeF &s, QRandomGenerator &)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xffeaf6fb));
    // Each row is a polyline sampled every 4 px, with two full sine periods across the width, a
    // phase shift of 0.6 per row and an amplitude of 0.3 gap.
    const qreal gap = s.height() / 18;
    for (int row = 0; row * gap < s.height() + gap; ++row) {
        QPainterPath path;
        path.moveTo(0, row * gap);
        for (qreal x = 0; x <= s.width(); x += 4)
            path.lineTo(x, row * gap + std::sin(x / s.width() * 4 * M_PI + row * 0.6) * gap * 0.3);
        p.setPen(QPen(row % 2 ? QColor(92, 160, 200, 90) : QColor(255, 255, 255, 200), 3));
        p.drawPath(path);
    }
}

void hearts(QPainter &p, const QSizeF &s, QRandomGenerator &random)
{
    p.fillRect(QRectF(QPointF(), s), QColor(0xfffff0f3));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        // r runs from width/60 to width/60 + width/30; the two mirrored cubics run from the bottom
        // tip at 0.9r to the notch at -0.4r.
        const qreal r = s.width() / 60 + random.bounded(s.width() / 30);
        const QPointF c(random.bounded(s.width()), random.bounded(s.height()));
        QPainterPath heart;
        heart.moveTo(c + QPointF(0, r * 0.9));
        heart.cubicTo(c + QPointF(-r * 1.6, -r * 0.2), c + QPointF(-r * 0.6, -r * 1.3), c + QPointF(0, -r * 0.4));
        heart.cubicTo(c + QPointF(r * 0.6, -r * 1.3), c + QPointF(r * 1.6, -r * 0.2), c + QPointF(0, r * 0.9));
        p.setBrush(QColor(240, 128, 150, 50 + random.bounded(90)));
        p.drawPath(heart);
    }
}

using Pattern = void (*)(QPainter &, const QSizeF &, QRandomGenerator &);
// The order of this table fixes the numbers: pattern n is entry n - 1.
constexpr std::array<Pattern, BackgroundArt::GeneralCount> Patterns{
    softDots, confetti, linen, marble, paper, stripes, stars, gingham, waves, hearts};

} // namespace

QImage BackgroundArt::gradient(int number, const QSize &size)
{
    // Number 0, a negative number or one past the count returns a null image, as does an empty
    // size.
    if (number < 1 || number > GradientCount || size.isEmpty())
        return {};
    const Blend &blend = Blends[number - 1];
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    // The halo centre sits a sixth of the height above the middle. Both gradients are built, but
    // only the one the blend asks for is used.
    QRadialGradient radial(rect.center() - QPointF(0, rect.height() / 6), rect.height() * 0.7);
    const qreal a = blend.angle * M_PI / 180;
    // The angle 0 gives along = (0, -h/2), so the first colour sits at the bottom centre and the
    // last at the top. The angle 90 gives (w/2, 0), which runs left to right.
    const QPointF along(std::sin(a) * rect.width() / 2, -std::cos(a) * rect.height() / 2);
    QLinearGradient linear(rect.center() - along, rect.center() + along);
    QGradient *shape = blend.radial ? static_cast<QGradient *>(&radial) : &linear;
    for (int i = 0; i < blend.colorCount; ++i)
        shape->setColorAt(qreal(i) / (blend.colorCount - 1), QColor::fromRgba(blend.colors[i]));
    // The blend fills the whole rect, so the white canvas shows only if a colour is not opaque.
    QImage image = canvas(size, Qt::white);
    QPainter painter(&image);
    painter.fillRect(rect, *shape);
    return image;
}

QImage BackgroundArt::general(int number, const QSize &size)
{
    if (number < 1 || number > GeneralCount || size.isEmpty())
        return {};
    QImage image = canvas(size, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The seed depends only on the number, which keeps each pattern's random marks reproducible.
    QRandomGenerator random(quint32(number) * 7919u);
    Patterns[number - 1](painter, QSizeF(size), random);
    return image;
}

} // namespace velloria
