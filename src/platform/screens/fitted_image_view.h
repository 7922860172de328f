#pragma once

#include <QImage>
#include <QWidget>

namespace velloria {

// Shows a picture whole inside its bounds, proportions kept and centred; nothing while it has
// none.
class FittedImageView : public QWidget {
    Q_OBJECT
public:
    explicit FittedImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Where the image is drawn in the view's coordinates; empty without an image.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace velloria
