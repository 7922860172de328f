#pragma once

#include <QImage>
#include <QWidget>

namespace velloria {

// The export preview: the card's snapshot drawn as large as the view allows, proportions kept,
// centred, with a thin outline so a white card stands out from the screen.
class ExportImageView : public QWidget {
    Q_OBJECT
public:
    explicit ExportImageView(QWidget *parent = nullptr);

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
