#pragma once

#include <QColor>
#include <QPaintDevice>

#include <memory>

class QPainter;
class QPaintEngine;

namespace velloria {

class TintingPaintEngine;

// Stands in for a vector target (a PDF page) while art is drawn in one colour: every shape drawn
// on it is drawn again on the target painter as the same path, filled and stroked with the tint
// at the shape's own opacity. Shapes of one colour laid over each other give the same coverage
// as tinting the finished drawing, so tinted art stays vector paths. Pictures inside the art are
// not drawn.
class TintingPaintDevice : public QPaintDevice {
public:
    TintingPaintDevice(QPainter &target, const QColor &tint);
    ~TintingPaintDevice() override;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPainter &m_target;
    std::unique_ptr<TintingPaintEngine> m_engine;
};

} // namespace velloria
