/*
 * Redraws vector art in one tint colour on another painter. A painter drawing on
 * TintingPaintDevice hands each shape to TintingPaintEngine, which records the pen, brush,
 * transform and opacity it is given and repaints the shape's path on the target. The fill and
 * stroke each keep only their strongest opacity, multiplied by the tint's alpha and the painter
 * opacity. The device reports the target's size and resolution, and the engine keeps the target's
 * world transform from when painting begins.
 */
#include "tinting_paint_device.h"

#include <QGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace velloria {

namespace {

// The strongest opacity a brush paints with: a gradient counts by its most opaque stop.
qreal brushAlpha(const QBrush &brush)
{
    // No brush counts as fully transparent, so tinted gives an invisible fill.
    if (brush.style() == Qt::NoBrush)
        return 0;
    if (const QGradient *gradient = brush.gradient()) {
        qreal alpha = 0;
        const QGradientStops stops = gradient->stops();
        // Stops with alphas 0.2 and 0.8 give 0.8.
        for (const QGradientStop &stop : stops)
            alpha = qMax(alpha, stop.second.alphaF());
        return alpha;
    }
    return brush.color().alphaF();
}

} // namespace

class TintingPaintEngine : public QPaintEngine {
public:
    TintingPaintEngine(QPainter &target, const QColor &tint)
        : QPaintEngine(QPaintEngine::AllFeatures), m_target(target), m_tint(tint)
    {
    }

    bool begin(QPaintDevice *) override
    {
        // Captured so the art's own transform is applied on top of where the target was placed
        // when painting began.
        m_base = m_target.worldTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyOpacity)
            m_opacity = state.opacity();
    }

    void drawPath(const QPainterPath &path) override
    {
        // Saved and restored so the target's pen, brush and transform are unchanged after each
        // shape.
        m_target.save();
        m_target.setWorldTransform(m_transform * m_base);
        m_target.setRenderHint(QPainter::Antialiasing);
        m_target.setBrush(tinted(brushAlpha(m_brush)));
        QPen pen = m_pen;
        // Width, joins and dashes are kept; only the pen's paint becomes the tint.
        if (pen.style() != Qt::NoPen) {
            pen.setBrush(tinted(brushAlpha(m_pen.brush())));
        }
        m_target.setPen(pen);
        m_target.drawPath(path);
        m_target.restore();
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode == PolylineMode) {
            // An open polyline is only stroked: the brush is emptied for this one path and then
            // put back.
            const QBrush brush = std::exchange(m_brush, QBrush());
            drawPath(path);
            m_brush = brush;
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        drawPath(path);
    }

    // Left empty, so pixmaps in the art leave no mark.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

private:
    QColor tinted(qreal alpha) const
    {
        QColor color = m_tint;
        // A tint alpha of 1, a shape alpha of 0.5 and an opacity of 0.8 give 0.4.
        color.setAlphaF(qBound(0.0, m_tint.alphaF() * alpha * m_opacity, 1.0));
        return color;
    }

    QPainter &m_target;
    QColor m_tint;
    QTransform m_base;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    qreal m_opacity = 1.0;
};

TintingPaintDevice::TintingPaintDevice(QPainter &target, const QColor &tint)
    : m_target(target), m_engine(std::make_unique<TintingPaintEngine>(target, tint))
{
}

TintingPaintDevice::~TintingPaintDevice() = default;

QPaintEngine *TintingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

int TintingPaintDevice::metric(PaintDeviceMetric metric) const
{
    // Sized and resolved like the target, so what is drawn keeps its geometry.
    const QPaintDevice *device = m_target.device();
    // With no target device, every metric is 0.
    if (!device)
        return 0;
    switch (metric) {
    case PdmWidth:
        return device->width();
    case PdmHeight:
        return device->height();
    case PdmWidthMM:
        return device->widthMM();
    case PdmHeightMM:
        return device->heightMM();
    case PdmNumColors:
        return device->colorCount();
    case PdmDepth:
        return device->depth();
    case PdmDpiX:
        return device->logicalDpiX();
    case PdmDpiY:
        return device->logicalDpiY();
    case PdmPhysicalDpiX:
        return device->physicalDpiX();
    case PdmPhysicalDpiY:
        return device->physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace velloria
