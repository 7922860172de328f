#include "card_legibility.h"

#include "card_painter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velloria {

namespace {

// Pixels per canvas unit: enough for the strokes of a 10-unit text to have full-ink pixels.
constexpr qreal Scale = 3.0;
// A pixel is ink when the glyphs cover at least half of it, and a picture is on it when it covers
// a quarter: anti-aliased fringes alone do not count.
constexpr int InkAlpha = 128;
constexpr int PictureAlpha = 64;
// A picture under this share of the ink is a backdrop, not art that strays into the text.
constexpr qreal BackdropShare = 0.99;

qreal linear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
           + 0.0722 * linear(color.blueF());
}

// The part of the card inside `area` (in pixels at Scale), as the painter draws it.
QImage paintArea(const Card &card, const QRect &area, const QColor &fill)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(-area.topLeft());
    painter.scale(Scale, Scale);
    CardPainter::paintCard(painter, card);
    return image;
}

Card only(const Card &card, const QList<CardElement> &elements, bool withBackground)
{
    Card part;
    part.canvasSize = card.canvasSize;
    if (withBackground)
        part.background = card.background;
    part.elements = elements;
    return part;
}

QColor blend(const QColor &top, qreal alpha, QRgb under)
{
    const auto mix = [&](qreal a, int b) { return alpha * a + (1 - alpha) * (b / 255.0); };
    return QColor::fromRgbF(float(mix(top.redF(), qRed(under))),
                            float(mix(top.greenF(), qGreen(under))),
                            float(mix(top.blueF(), qBlue(under))));
}

} // namespace

qreal CardLegibility::contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<CardLegibility::TextReading> CardLegibility::read(const Card &card)
{
    QList<TextReading> readings;
    const QRect canvas = QRectF(QPointF(0, 0), card.canvasSize * Scale).toAlignedRect();
    for (qsizetype k = 0; k < card.elements.size(); ++k) {
        CardElement text = card.elements.at(k);
        if (text.kind != CardElement::Kind::Text || !text.text || !text.font
            || text.font->pointSize <= 0)
            continue;
        const QRect area = QTransform::fromScale(Scale, Scale).mapRect(text.frame()).toAlignedRect()
                           & canvas;
        if (area.isEmpty())
            continue;
        const QColor ink = text.textColor.value_or(QColor(Qt::black));
        const qreal inkAlpha = ink.alphaF() * text.opacity;
        text.opacity = 1;
        const QImage glyphs = paintArea(only(card, {text}, false), area, Qt::transparent);
        // What the text is read against: everything drawn before it, on white paper where the
        // card itself is clear.
        const QImage under = paintArea(only(card, card.elements.mid(0, k), true), area, Qt::white);

        QList<QPoint> inkPixels;
        for (int y = 0; y < glyphs.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(glyphs.constScanLine(y));
            for (int x = 0; x < glyphs.width(); ++x) {
                if (qAlpha(row[x]) >= InkAlpha)
                    inkPixels.append(QPoint(x, y));
            }
        }
        if (inkPixels.isEmpty())
            continue;

        TextReading reading;
        reading.element = k;
        reading.requiredContrast =
            text.font->pointSize >= LargeTextSize ? RequiredLargeContrast : RequiredContrast;
        std::vector<qreal> contrasts;
        contrasts.reserve(std::size_t(inkPixels.size()));
        for (const QPoint &p : inkPixels) {
            const QRgb beneath = under.pixel(p);
            contrasts.push_back(contrastRatio(blend(ink, inkAlpha, beneath), QColor(beneath)));
        }
        const auto fifth = contrasts.begin() + std::ptrdiff_t(contrasts.size() / 20);
        std::nth_element(contrasts.begin(), fifth, contrasts.end());
        reading.contrast = *fifth;

        for (qsizetype j = 0; j < k; ++j) {
            const CardElement &picture = card.elements.at(j);
            if (picture.kind != CardElement::Kind::Image || picture.picture.isEmpty()
                || !picture.frame().intersects(text.frame()))
                continue;
            const QImage art = paintArea(only(card, {picture}, false), area, Qt::transparent);
            qsizetype covered = 0;
            for (const QPoint &p : inkPixels) {
                if (qAlpha(art.pixel(p)) >= PictureAlpha)
                    ++covered;
            }
            if (covered > 0 && covered < BackdropShare * qreal(inkPixels.size()))
                reading.picturesOnInk.append(j);
        }
        readings.append(reading);
    }
    return readings;
}

} // namespace velloria
