#include "platform/screens/video_view.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace velloria {

VideoView::VideoView(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoView::showFrame);
}

void VideoView::preferBundledDecoders()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

void VideoView::showFrame(const QVideoFrame &frame)
{
    // A player sends an empty frame when it stops; the last picture stays until the next one.
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    ++m_framesShown;
    update();
}

void VideoView::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_frame);
}

} // namespace velloria
