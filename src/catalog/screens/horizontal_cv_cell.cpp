/*
 * Shows one thumbnail that loads only when needed. fill() resets all per-picture state and bumps a
 * fill counter. The first paint calls request(), which asks the ImageLoader for the picture at the
 * cell's pixel size and drops answers that belong to an earlier fill. A success goes through
 * display() to scalePicture(), which caches a cropped pixmap that paintEvent copies. A failure
 * goes to failed(), which sets a doubling deadline and a single-shot timer whose repaint retries.
 * The loader's networkReturned signal cuts a pending wait short through retryNow().
 */
#include "horizontal_cv_cell.h"

#include "platform/net/image_loader.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/tappable_accessible.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velloria {

namespace {

constexpr int LoaderSize = 34;

const QColor LoadingFill(0xf3, 0xf4, 0xf7);
const QColor LoaderInk(0xb8, 0xbd, 0xc6);

// A small picture glyph (frame, sun, hills): the cell's "picture on its way" sign.
QPixmap loaderPicture(qreal dpr)
{
    // The pixmap is allocated at device pixels and tagged with the ratio, so the 34-point glyph
    // stays sharp on high-density screens.
    QPixmap pixmap(QSize(LoaderSize, LoaderSize) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(3, 6, LoaderSize - 6, LoaderSize - 12);
    p.setPen(QPen(LoaderInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(LoaderInk);
    p.drawEllipse(QPointF(frame.left() + 8, frame.top() + 7), 2.6, 2.6);
    QPainterPath hills;
    hills.moveTo(frame.left() + 3, frame.bottom() - 3);
    hills.lineTo(frame.left() + 11, frame.bottom() - 11);
    hills.lineTo(frame.left() + 16, frame.bottom() - 6);
    hills.lineTo(frame.left() + 20, frame.bottom() - 9);
    hills.lineTo(frame.right() - 3, frame.bottom() - 3);
    hills.closeSubpath();
    p.drawPath(hills);
    return pixmap;
}

} // namespace

QColor HorizontalCVCell::borderColor()
{
    return QColor::fromRgbF(0.8698532f, 0.8944740f, 0.9034730f, 1.0f);
}

HorizontalCVCell::HorizontalCVCell(QWidget *parent)
    : QWidget(parent), m_loaderImagerview(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    m_loaderImagerview->setFixedSize(LoaderSize, LoaderSize);
    m_loaderImagerview->setPixmap(loaderPicture(devicePixelRatioF()));
    // Presses pass through the indicator to the cell, so tapping a thumbnail that is still loading
    // still emits tapped().
    m_loaderImagerview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_retryTimer.setSingleShot(true);
    // The timer only triggers a repaint. The retry itself happens in request(), called from
    // paintEvent, so a cell out of sight never retries.
    connect(&m_retryTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void HorizontalCVCell::fill(ImageLoader &loader, const std::optional<QUrl> &url)
{
    ++m_fillNumber;
    m_loader = &loader;
    m_url = url;
    m_requested = false;
    m_loading = false;
    m_failures = 0;
    m_retryDelay = {};
    m_retryTimer.stop();
    // Only the current loader's networkReturned may trigger a retry. The earlier connection is
    // dropped before the new one is made.
    disconnect(m_networkWatch);
    m_networkWatch = connect(&loader, &ImageLoader::networkReturned, this,
                             &HorizontalCVCell::retryNow);
    m_thumbnailImage = QImage();
    m_scaled = QPixmap();
    m_loaderImagerview->show();
    update();
}

void HorizontalCVCell::request()
{
    // Nothing is asked while a load is running, once a picture is shown, without an address or
    // loader, or at zero size, because a zero-size request has no pixel size to scale to.
    if (m_loading || !m_thumbnailImage.isNull() || !m_url || !m_loader || size().isEmpty())
        return;
    // While the wait after a failure is still running, the timer is armed for the time left.
    // Painting during the wait therefore reschedules the retry rather than loading early.
    if (m_failures > 0 && !m_retryAt.hasExpired()) {
        if (!m_retryTimer.isActive())
            m_retryTimer.start(std::chrono::milliseconds(m_retryAt.remainingTime()));
        return;
    }
    m_requested = true;
    m_loading = true;
    const quint64 fill = m_fillNumber;
    // The requested size is in device pixels: a 120x90 cell at ratio 2 asks for 240x180.
    m_loader->load(*m_url, size() * devicePixelRatioF(), this,
                   [this, fill](const Result<QImage> &image) {
                       if (fill != m_fillNumber)
                           return;
                       m_loading = false;
                       if (image)
                           display(*image);
                       else
                           failed();
                   });
}

// The indicator stays; the picture is asked for again on the first paint after the delay.
void HorizontalCVCell::failed()
{
    ++m_failures;
    // The wait doubles from one second up to the one-minute cap. Failures 1 to 6 wait 1, 2, 4, 8,
    // 16 and 32 seconds, and the seventh waits min(64000, 60000) = 60000 ms.
    m_retryDelay = m_failures == 1 ? FirstRetryDelay
                                   : std::min(m_retryDelay * 2, LongestRetryDelay);
    m_retryAt = QDeadlineTimer(m_retryDelay);
    m_retryTimer.start(m_retryDelay);
}

void HorizontalCVCell::retryNow()
{
    // Nothing is waiting without a failure, and a running load will report for itself.
    if (m_failures == 0 || m_loading)
        return;
    // An already-expired deadline makes the next paint's request() load at once.
    m_retryAt = QDeadlineTimer(std::chrono::milliseconds(0));
    m_retryTimer.stop();
    update();
}

void HorizontalCVCell::display(const QImage &image)
{
    m_thumbnailImage = image;
    m_loaderImagerview->hide();
    scalePicture();
    update();
}

// Scaled once per arrival or resize, filling the frame and cropping the overflow, so painting
// is a plain copy however large the served picture is.
void HorizontalCVCell::scalePicture()
{
    if (m_thumbnailImage.isNull() || size().isEmpty()) {
        m_scaled = QPixmap();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize target = size() * dpr;
    // Expanding keeps the aspect ratio while covering the target. A 400x400 picture for a 200x160
    // target becomes 200x200, and the crop at (0, 20) keeps its middle 200x160.
    const QImage filled = m_thumbnailImage.scaled(target, Qt::KeepAspectRatioByExpanding,
                                                  Qt::SmoothTransformation);
    const QRect crop(QPoint((filled.width() - target.width()) / 2,
                            (filled.height() - target.height()) / 2),
                     target);
    m_scaled = QPixmap::fromImage(filled.copy(crop));
    m_scaled.setDevicePixelRatio(dpr);
}

void HorizontalCVCell::paintEvent(QPaintEvent *)
{
    // Painting is what starts the load, so only cells that are actually painted cost a request.
    request();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Insetting by half a pixel puts the 1-pixel border on pixel centres inside the widget, so it
    // is drawn crisp and not clipped.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    if (m_scaled.isNull()) {
        p.fillPath(frame, LoadingFill);
    } else {
        p.save();
        p.setClipPath(frame);
        p.drawPixmap(0, 0, m_scaled);
        p.restore();
    }
    if (m_pressed)
        p.fillPath(frame, QColor(0, 0, 0, 36));
    p.strokePath(frame, QPen(borderColor(), 1));
    if (m_focusRingShown)
        FocusRing::paint(p, QRectF(rect()), CornerRadius);
}

void HorizontalCVCell::setFocusRingShown(bool shown)
{
    // A repeated value returns early, so assistive technologies are not told about the same
    // current item again.
    if (shown == m_focusRingShown)
        return;
    m_focusRingShown = shown;
    TappableAccessible::setCurrent(this, shown);
    update();
}

void HorizontalCVCell::resizeEvent(QResizeEvent *)
{
    // Centres the indicator: a 100-point-wide cell puts it at x = (100 - 34) / 2 = 33.
    m_loaderImagerview->move((width() - LoaderSize) / 2, (height() - LoaderSize) / 2);
    // The cached pixmap depends on the cell size, so it is rebuilt here.
    scalePicture();
}

void HorizontalCVCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void HorizontalCVCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Releasing outside the cell after pressing clears the pressed look without emitting tapped(),
    // which lets a drag-off cancel the tap.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

} // namespace velloria
