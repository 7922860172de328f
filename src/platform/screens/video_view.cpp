#include "platform/screens/video_view.h"

#include <QVideoFrame>
#include <QVideoSink>

namespace velloria {

VideoView::VideoView(QWidget *parent) : FittedImageView(parent), m_sink(new QVideoSink(this))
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
    setImage(frame.toImage());
    ++m_framesShown;
}

} // namespace velloria
