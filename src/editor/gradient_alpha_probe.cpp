/*
 * Gives a paint device that draws nothing, so art can be painted once as a test to see whether it
 * uses gradients with a translucent stop. GradientAlphaProbe borrows its size and resolution from
 * the target painter's device and routes every draw call to a GradientAlphaProbeEngine. The engine
 * follows the pen and brush through state updates and sets its saw flag when a fill or stroke uses
 * such a gradient. The caller paints on the probe first and then reads sawTranslucentGradient.
 */
#include "gradient_alpha_probe.h"

#include <QGradient>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace velloria {

namespace {

// A plain colour or pattern brush has no gradient and never counts; any stop with alpha below 255
// does.
bool hasTranslucentStop(const QBrush &brush)
{
    const QGradient *gradient = brush.gradient();
    if (!gradient)
        return false;
    const QGradientStops stops = gradient->stops();
    return std::any_of(stops.cbegin(), stops.cend(),
                       [](const QGradientStop &stop) { return stop.second.alpha() < 255; });
}

} // namespace

class GradientAlphaProbeEngine : public QPaintEngine {
public:
    // Claiming every feature makes QPainter pass gradients and paths to this engine as they are,
    // instead of emulating them first.
    GradientAlphaProbeEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only pen and brush changes are kept, because those are all that note inspects.
    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
    }

    // Paths count as filled, polygons count as filled unless drawn as polylines, text is checked
    // by its pen only, and pixmaps are ignored.
    void drawPath(const QPainterPath &) override { note(true); }
    void drawPolygon(const QPointF *, int, PolygonDrawMode mode) override
    {
        note(mode != PolylineMode);
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { note(false); }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    bool saw = false;

private:
    void note(bool filled)
    {
        // Once set, saw stays true. The stroke is checked whenever a pen is set, whether or not
        // the shape is filled.
        saw = saw || (filled && hasTranslucentStop(m_brush))
              || (m_pen.style() != Qt::NoPen && hasTranslucentStop(m_pen.brush()));
    }

    QPen m_pen;
    QBrush m_brush;
};

// The target painter may have no device, and metric then falls back to fixed values.
GradientAlphaProbe::GradientAlphaProbe(const QPainter &target)
    : m_like(target.device()), m_engine(std::make_unique<GradientAlphaProbeEngine>())
{
}

GradientAlphaProbe::~GradientAlphaProbe() = default;

bool GradientAlphaProbe::sawTranslucentGradient() const
{
    return m_engine->saw;
}

QPaintEngine *GradientAlphaProbe::paintEngine() const
{
    return m_engine.get();
}

// With no model device, the probe reports 1×1 pixels, depth 32 and 72 dpi.
int GradientAlphaProbe::metric(PaintDeviceMetric metric) const
{
    const QPaintDevice *device = m_like;
    switch (metric) {
    case PdmWidth:
        return device ? device->width() : 1;
    case PdmHeight:
        return device ? device->height() : 1;
    case PdmWidthMM:
        return device ? device->widthMM() : 1;
    case PdmHeightMM:
        return device ? device->heightMM() : 1;
    case PdmNumColors:
        return device ? device->colorCount() : 0;
    case PdmDepth:
        return device ? device->depth() : 32;
    case PdmDpiX:
        return device ? device->logicalDpiX() : 72;
    case PdmDpiY:
        return device ? device->logicalDpiY() : 72;
    case PdmPhysicalDpiX:
        return device ? device->physicalDpiX() : 72;
    case PdmPhysicalDpiY:
        return device ? device->physicalDpiY() : 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace velloria
