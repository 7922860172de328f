#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

namespace velloria {

// Shows a picture fitted into the widget with a crop rectangle over it, kept inside the picture;
// dragging inside moves it, dragging a corner resizes it.
class CropArea : public QWidget {
    Q_OBJECT
public:
    explicit CropArea(const QImage &picture, QWidget *parent = nullptr);

    // The rectangle as fractions of the picture (0..1 on both axes); the whole picture at first.
    QRectF cropFraction() const { return m_crop; }
    void setCropFraction(const QRectF &fraction);

    QSize sizeHint() const override { return QSize(420, 420); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Grip { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };

    QRectF pictureRect() const;
    QRectF cropOnScreen() const;
    Grip gripAt(const QPointF &pos) const;

    QImage m_picture;
    QRectF m_crop{0, 0, 1, 1};
    Grip m_grip = Grip::None;
    QPointF m_pressPos;
    QRectF m_pressCrop;
};

} // namespace velloria
