#include "card_painter.h"

#include "card_text_layout.h"
#include "gradient_alpha_probe.h"
#include "platform/system/resources.h"
#include "tinting_paint_device.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPaintDevice>

#include <functional>

namespace velloria {

namespace {

QSizeF naturalSize(const Picture &picture)
{
    if (!picture.bitmap.isNull())
        return picture.bitmap.deviceIndependentSize();
    return QSizeF(Resources::imageSize(picture.artName));
}

void drawPictureContent(QPainter &painter, const Picture &picture, const QRectF &target)
{
    if (!picture.bitmap.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture.bitmap);
        return;
    }
    Resources::paintImage(picture.artName, painter, target);
}

constexpr int MaxLayerSide = 4096;

// What draw paints, as a bitmap layer of the device's own pixels under the painter's whole
// transform, so vector art stays as sharp as elsewhere; with a tint, only its alpha filled with
// the tint.
void paintThroughLayer(QPainter &painter, const QRectF &clip, const std::optional<QColor> &tint,
                       const std::function<void(QPainter &)> &draw)
{
    // Device pixels are where the whole transform leads: the world transform, then the rest (a
    // device pixel ratio, and a widget's offset in the window it is painted with).
    const QTransform toPixels = painter.deviceTransform();
    const QTransform restOfTransform = painter.worldTransform().inverted() * toPixels;
    QRect area = toPixels.mapRect(clip).toAlignedRect();
    area &= restOfTransform.mapRect(QRectF(painter.window())).toAlignedRect();
    if (area.isEmpty())
        return;
    // High-resolution devices (a PDF writer at 1200 dpi) would ask for layers of hundreds of
    // megabytes: past MaxLayerSide the layer is drawn at a lower resolution and scaled up.
    const qreal reduction = qMin(1.0, MaxLayerSide / qreal(qMax(area.width(), area.height())));
    QImage layer((QSizeF(area.size()) * reduction).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        layerPainter.setTransform(toPixels * QTransform::fromTranslate(-area.x(), -area.y())
                                  * QTransform::fromScale(reduction, reduction));
        layerPainter.setClipRect(clip);
        draw(layerPainter);
        if (tint) {
            layerPainter.resetTransform();
            layerPainter.setClipping(false);
            layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            layerPainter.fillRect(layer.rect(), *tint);
        }
    }
    painter.save();
    // The layer goes back onto exactly the pixels it was made for.
    painter.setWorldTransform(QTransform::fromTranslate(area.x(), area.y())
                              * restOfTransform.inverted());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area.size())), layer);
    painter.restore();
}

// PDF pages, SVG files and recorded pictures keep paths as paths; tinting them through a bitmap
// layer would turn vector art into an image.
bool isVectorTarget(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine)
        return false;
    const QPaintEngine::Type type = engine->type();
    return type == QPaintEngine::Pdf || type == QPaintEngine::SVG || type == QPaintEngine::Picture;
}

bool isPdf(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

bool usesTranslucentGradient(const QPainter &painter, const Picture &picture, const QRectF &target)
{
    GradientAlphaProbe probe(painter);
    QPainter probePainter(&probe);
    drawPictureContent(probePainter, picture, target);
    probePainter.end();
    return probe.sawTranslucentGradient();
}

// The picture is placed in bounds and shown within clip: an element's own bounds, or the card
// and its bleed for the background, which then shows what it has past the card's edge.
void paintPicture(QPainter &painter, const Picture &picture, ContentMode mode,
                  const QRectF &bounds, const QRectF &clip, const std::optional<QColor> &tint)
{
    if (picture.isEmpty())
        return;
    const QRectF target = CardPainter::pictureRect(naturalSize(picture), bounds, mode);
    if (picture.templateRendering && picture.bitmap.isNull() && isVectorTarget(painter)) {
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        TintingPaintDevice tinting(painter, tint.value_or(CardPainter::defaultTintColor()));
        QPainter tintingPainter(&tinting);
        drawPictureContent(tintingPainter, picture, target);
        tintingPainter.end();
        painter.restore();
        return;
    }
    const auto draw = [&](QPainter &layer) { drawPictureContent(layer, picture, target); };
    if (picture.templateRendering) {
        paintThroughLayer(painter, clip, tint.value_or(CardPainter::defaultTintColor()), draw);
        return;
    }
    if (picture.bitmap.isNull() && isPdf(painter) && usesTranslucentGradient(painter, picture, target)) {
        paintThroughLayer(painter, clip, std::nullopt, draw);
        return;
    }
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    drawPictureContent(painter, picture, target);
    painter.restore();
}

} // namespace

bool CardPainter::showsPicture(const Picture &picture)
{
    return !picture.bitmap.isNull()
        || (!picture.artName.isEmpty() && Resources::hasImage(picture.artName));
}

QRectF CardPainter::pictureRect(const QSizeF &pictureSize, const QRectF &bounds, ContentMode mode)
{
    if (mode == ContentMode::ScaleToFill || pictureSize.isEmpty())
        return bounds;
    const QSizeF scaled = pictureSize.scaled(bounds.size(), mode == ContentMode::AspectFill
                                                                ? Qt::KeepAspectRatioByExpanding
                                                                : Qt::KeepAspectRatio);
    QRectF rect(QPointF(0, 0), scaled);
    rect.moveCenter(bounds.center());
    return rect;
}

QColor CardPainter::defaultTintColor()
{
    return QColor(0, 122, 255);
}

void CardPainter::paintBackground(QPainter &painter, const Card &card, qreal bleed)
{
    const QRectF canvas(QPointF(0, 0), card.canvasSize);
    const QRectF bled = canvas.adjusted(-bleed, -bleed, bleed, bleed);
    if (card.background.color)
        painter.fillRect(bled, *card.background.color);
    // Placed on the card as without bleed, so the card itself looks the same; the bleed shows
    // the part of the picture that an aspect fill crops, never edge pixels stretched.
    paintPicture(painter, card.background.picture, card.background.contentMode, canvas, bled,
                 std::nullopt);
}

void CardPainter::paintElement(QPainter &painter, const CardElement &element)
{
    painter.save();
    painter.setOpacity(painter.opacity() * element.opacity);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    if (element.kind == CardElement::Kind::Image) {
        paintPicture(painter, element.picture, element.contentMode, element.bounds(),
                     element.bounds(), element.tintColor);
    } else if (element.text && element.font && element.font->pointSize > 0) {
        painter.setPen(element.textColor.value_or(QColor(Qt::black)));
        CardTextLayout::shaped(element.font->name, *element.text)
            ->draw(painter, element.bounds(), element.font->pointSize);
    }
    painter.restore();
}

void CardPainter::paintCard(QPainter &painter, const Card &card, qreal bleed)
{
    paintBackground(painter, card, bleed);
    for (const CardElement &element : card.elements) {
        painter.save();
        painter.translate(element.center);
        painter.setTransform(element.transform, true);
        painter.translate(-element.size.width() / 2, -element.size.height() / 2);
        paintElement(painter, element);
        painter.restore();
    }
}

} // namespace velloria
