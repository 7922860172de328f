#pragma once

#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

namespace velloria {

class ImageLoader;

// One thumbnail of a category's strip: the picture in a rounded, thinly bordered frame, and a
// loading indicator that stays until a picture has arrived. The picture is asked for when the
// cell is first painted, so cells that never come into sight cost no request.
class HorizontalCVCell : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal CornerRadius = 8;
    static QColor borderColor();

    explicit HorizontalCVCell(QWidget *parent = nullptr);

    // Clears the picture and shows the indicator; `url` is loaded through `loader` once the cell
    // is painted. Without an address the indicator stays and nothing is asked.
    void fill(ImageLoader &loader, const std::optional<QUrl> &url);

    QImage thumbnailImage() const { return m_thumbnailImage; }
    QLabel *loaderImagerview() const { return m_loaderImagerview; }
    std::optional<QUrl> address() const { return m_url; }
    // Whether the picture of the current fill has been asked for.
    bool isRequested() const { return m_requested; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void request();
    void display(const QImage &image);
    void scalePicture();

    QLabel *m_loaderImagerview;
    QImage m_thumbnailImage;
    QPixmap m_scaled;
    ImageLoader *m_loader = nullptr;
    std::optional<QUrl> m_url;
    bool m_requested = false;
    bool m_pressed = false;
    // Answers for an earlier fill are dropped: the cell may have been filled again meanwhile.
    quint64 m_fillNumber = 0;
};

} // namespace velloria
