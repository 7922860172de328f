#include "corner_view.h"

#include <QPainterPath>
#include <QRegion>

namespace velloria {

CornerView::CornerView(QWidget *parent) : QWidget(parent) {}

void CornerView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    updateMask();
}

void CornerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void CornerView::updateMask()
{
    if (!masksToBounds()) {
        clearMask();
        return;
    }
    // A widget mask clips its children too, which a clip set while painting would not.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace velloria
