#ifndef VIDEOOUTPUTFEED_H
#define VIDEOOUTPUTFEED_H

#include <QObject>
#include <QPointer>

class QCamera;
class QMediaCaptureSession;
class QQuickItem;
class QVideoSink;

/*
 * Feeds a QML VideoOutput (Qt 6) with SimulatedStream's camera: a capture
 * session streams into a video sink of this object's, whose frames go on
 * to the VideoOutput's own sink on the GUI thread. The VideoOutput's sink
 * stays out of the GStreamer pipeline: Qt 6.4 replaces a sink's GStreamer
 * element when VideoOutput hands it the window's graphics, and a stream
 * running into it may not survive that.
 *
 * Counts in FrameTally what the VideoOutput shows: a frame handed to it is
 * offered; the window's next sync, in which VideoOutput takes the latest
 * frame into its node, paints it, on the render thread.
 */
class VideoOutputFeed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *videoOutput READ videoOutput WRITE setVideoOutput)

public:
    using QObject::QObject;
    ~VideoOutputFeed() override;

    QObject *videoOutput() const;
    // Once: the camera starts, its frames go to `output`.
    void setVideoOutput(QObject *output);

private:
    void watchWindow();

    QPointer<QQuickItem> output;
    QCamera *camera = nullptr;
    QMediaCaptureSession *session = nullptr;
    QVideoSink *sink = nullptr;
};

#endif
