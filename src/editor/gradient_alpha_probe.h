#pragma once

#include <QPaintDevice>

#include <memory>

class QPainter;

namespace velloria {

class GradientAlphaProbeEngine;

// Draws nothing: notes whether anything painted on it fills or strokes with a gradient that has a
// translucent stop. PDF writers handle such gradients poorly (Qt 6.4 masks them without the
// gradient's own placement), so art that uses them is drawn there through a bitmap instead.
class GradientAlphaProbe : public QPaintDevice {
public:
    // Sized and resolved like the device that target paints on, so the art takes the same paths.
    explicit GradientAlphaProbe(const QPainter &target);
    ~GradientAlphaProbe() override;

    bool sawTranslucentGradient() const;
    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPaintDevice *m_like;
    std::unique_ptr<GradientAlphaProbeEngine> m_engine;
};

} // namespace velloria
