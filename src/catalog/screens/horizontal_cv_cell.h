#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;

namespace velloria {

class ImageLoader;

// One thumbnail of a category's strip: the picture in a rounded, thinly bordered frame, and a
// loading indicator that stays until a picture has arrived. The picture is asked for when the
// cell is first painted, so cells that never come into sight cost no request. A failed picture
// is asked for again when the cell is painted after a delay that doubles with each failure, so
// only cells in sight retry, and at once when the network comes back.
class HorizontalCVCell : public QWidget {
    Q_OBJECT
    // Shown to assistive technologies by TappableAccessible.
    Q_CLASSINFO("AccessibleRole", "ListItem")
public:
    static constexpr qreal CornerRadius = 8;
    static constexpr std::chrono::milliseconds FirstRetryDelay{1000};
    static constexpr std::chrono::milliseconds LongestRetryDelay{60000};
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
    // Failed loads since the last fill, and the wait after the last of them.
    int failures() const { return m_failures; }
    std::chrono::milliseconds retryDelay() const { return m_retryDelay; }
    bool isRetryDue() const { return m_failures > 0 && m_retryAt.hasExpired(); }

    // Drawn while the cell is its strip's current one and the strip has keyboard focus.
    void setFocusRingShown(bool shown);
    bool isFocusRingShown() const { return m_focusRingShown; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void request();
    void failed();
    void retryNow();
    void display(const QImage &image);
    void scalePicture();

    QLabel *m_loaderImagerview;
    QImage m_thumbnailImage;
    QPixmap m_scaled;
    ImageLoader *m_loader = nullptr;
    std::optional<QUrl> m_url;
    bool m_requested = false;
    bool m_loading = false;
    int m_failures = 0;
    std::chrono::milliseconds m_retryDelay{0};
    QDeadlineTimer m_retryAt;
    // Repaints the cell when a retry is due; the paint only happens while the cell is in sight.
    QTimer m_retryTimer;
    QMetaObject::Connection m_networkWatch;
    bool m_pressed = false;
    bool m_focusRingShown = false;
    // Answers for an earlier fill are dropped: the cell may have been filled again meanwhile.
    quint64 m_fillNumber = 0;
};

} // namespace velloria
