/*
 * An editable crop rectangle drawn over a picture that is scaled to fit the widget and centred in
 * it. The rectangle is kept as fractions of the picture in m_crop, so it does not depend on the
 * widget's size. pictureRect() and cropOnScreen() turn those fractions into widget pixels for
 * painting and hit-testing. A press picks a grip and records the press point and the crop at that
 * moment. Each move rebuilds the crop from those recorded values, and every change goes through
 * setCropFraction(), which keeps the rectangle inside the picture and no smaller than the minimum.
 */
#include "crop_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velloria {

namespace {

// The distance in widget pixels within which a press counts as grabbing a corner.
constexpr qreal GripRadius = 14.0;
// The smallest crop, as a fraction of the picture's sides, so the rectangle never vanishes.
constexpr qreal MinimumFraction = 0.05;

} // namespace

CropArea::CropArea(const QImage &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
{
    setMinimumSize(200, 200);
}

void CropArea::setCropFraction(const QRectF &fraction)
{
    // The size is clamped first, so the position can then be clamped against the final size. For
    // example, (0.9, 0, 0.3, 0.5) keeps width 0.3, and its left edge is clamped to at most 1 - 0.3
    // = 0.7.
    QRectF crop = fraction.normalized();
    crop.setWidth(std::clamp(crop.width(), MinimumFraction, 1.0));
    crop.setHeight(std::clamp(crop.height(), MinimumFraction, 1.0));
    crop.moveLeft(std::clamp(crop.left(), 0.0, 1.0 - crop.width()));
    crop.moveTop(std::clamp(crop.top(), 0.0, 1.0 - crop.height()));
    m_crop = crop;
    update();
}

QRectF CropArea::pictureRect() const
{
    if (m_picture.isNull())
        return QRectF(rect());
    // For a 400×200 widget and a 1000×1000 picture, the fitted size is 200×200 and it is placed at
    // (100, 0).
    const QSizeF fitted = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QRectF CropArea::cropOnScreen() const
{
    const QRectF picture = pictureRect();
    return QRectF(picture.left() + m_crop.left() * picture.width(),
                  picture.top() + m_crop.top() * picture.height(),
                  m_crop.width() * picture.width(), m_crop.height() * picture.height());
}

CropArea::Grip CropArea::gripAt(const QPointF &pos) const
{
    const QRectF crop = cropOnScreen();
    const auto near = [&pos](const QPointF &corner) {
        return QLineF(pos, corner).length() <= GripRadius;
    };
    // Corners are tested in this order and the first one within reach wins. On a crop less than
    // about 28 px across, the top-left corner takes precedence.
    if (near(crop.topLeft()))
        return Grip::TopLeft;
    if (near(crop.topRight()))
        return Grip::TopRight;
    if (near(crop.bottomLeft()))
        return Grip::BottomLeft;
    if (near(crop.bottomRight()))
        return Grip::BottomRight;
    return crop.contains(pos) ? Grip::Move : Grip::None;
}

void CropArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(30, 30, 30));
    painter.drawImage(pictureRect(), m_picture);
    const QRectF crop = cropOnScreen();
    QPainterPath outside;
    // QPainterPath fills with the odd-even rule by default, so the crop rectangle becomes a hole
    // and only the picture outside it is darkened.
    outside.addRect(pictureRect());
    outside.addRect(crop);
    painter.fillPath(outside, QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(crop);
    painter.setBrush(Qt::white);
    for (const QPointF &corner :
         {crop.topLeft(), crop.topRight(), crop.bottomLeft(), crop.bottomRight()})
        painter.drawEllipse(corner, 5, 5);
}

void CropArea::mousePressEvent(QMouseEvent *event)
{
    m_grip = gripAt(event->position());
    m_pressPos = event->position();
    m_pressCrop = m_crop;
}

void CropArea::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF picture = pictureRect();
    if (m_grip == Grip::None || picture.isEmpty())
        return;
    // The offset is measured from the press and applied to the crop as it was at the press, so
    // errors don't pile up over many moves. For a picture 200 px wide, a 50 px drag gives dx =
    // 0.25.
    const QPointF delta = event->position() - m_pressPos;
    const qreal dx = delta.x() / picture.width();
    const qreal dy = delta.y() / picture.height();
    QRectF crop = m_pressCrop;
    switch (m_grip) {
    case Grip::Move:
        crop.translate(dx, dy);
        break;
    case Grip::TopLeft:
        crop.setTopLeft(crop.topLeft() + QPointF(dx, dy));
        break;
    case Grip::TopRight:
        crop.setTopRight(crop.topRight() + QPointF(dx, dy));
        break;
    case Grip::BottomLeft:
        crop.setBottomLeft(crop.bottomLeft() + QPointF(dx, dy));
        break;
    case Grip::BottomRight:
        crop.setBottomRight(crop.bottomRight() + QPointF(dx, dy));
        break;
    case Grip::None:
        break;
    }
    // A move is not clipped here, because clipping would shrink the rectangle; setCropFraction()
    // slides it back inside instead.
    if (m_grip != Grip::Move)
        crop = crop.intersected(QRectF(0, 0, 1, 1));
    setCropFraction(crop);
}

void CropArea::mouseReleaseEvent(QMouseEvent *)
{
    m_grip = Grip::None;
}

} // namespace velloria
