#pragma once

#include "platform/screens/fitted_image_view.h"

class QVideoFrame;
class QVideoSink;

namespace velloria {

// Draws the frames of a video player inside its bounds, aspect kept and centred (the video layer
// of a player). A player shows its video here once given videoSink().
class VideoView : public FittedImageView {
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr);

    // Plays through Qt's FFmpeg backend unless QT_MEDIA_BACKEND names another: it decodes with
    // the libraries Qt Multimedia itself depends on, while GStreamer's decoders are packages of
    // their own that a machine may lack. Takes effect only before the first player is made.
    static void preferBundledDecoders();

    QVideoSink *videoSink() const { return m_sink; }
    int framesShown() const { return m_framesShown; }

private:
    void showFrame(const QVideoFrame &frame);

    QVideoSink *m_sink;
    int m_framesShown = 0;
};

} // namespace velloria
