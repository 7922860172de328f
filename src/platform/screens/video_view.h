#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

namespace velloria {

// Draws the frames of a video player inside its bounds, aspect kept and centred (the video layer
// of a player). A player shows its video here once given videoSink().
class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr);

    // Plays through Qt's FFmpeg backend unless QT_MEDIA_BACKEND names another: it decodes with
    // the libraries Qt Multimedia itself depends on, while GStreamer's decoders are packages of
    // their own that a machine may lack. Takes effect only before the first player is made.
    static void preferBundledDecoders();

    QVideoSink *videoSink() const { return m_sink; }
    // The frame shown now; null before the first.
    QImage currentFrame() const { return m_frame; }
    int framesShown() const { return m_framesShown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showFrame(const QVideoFrame &frame);

    QVideoSink *m_sink;
    QImage m_frame;
    int m_framesShown = 0;
};

} // namespace velloria
