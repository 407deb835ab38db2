#ifndef VIDEOOUTPUTFEED_H
#define VIDEOOUTPUTFEED_H

#include <QObject>
#include <QPointer>

class QCamera;
class QMediaCaptureSession;
class QQuickItem;

/*
 * Feeds a QML VideoOutput (Qt 6) with SimulatedStream's camera through a
 * capture session, as an application's CaptureSession does, and counts in
 * FrameTally what it shows: a frame its video sink is given is offered, on
 * the streaming thread; the window's next sync, in which VideoOutput takes
 * the latest frame into its node, paints it, on the render thread.
 *
 * The VideoOutput must outlive the feed: the session announces one last
 * frame to it as it stops.
 */
class VideoOutputFeed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *videoOutput READ videoOutput WRITE setVideoOutput)

public:
    using QObject::QObject;
    ~VideoOutputFeed() override;

    QObject *videoOutput() const;
    // Once: the camera streams into `output` once its window shows.
    void setVideoOutput(QObject *output);

private:
    void watchWindow();
    void start();

    QPointer<QQuickItem> output;
    QCamera *camera = nullptr;
    QMediaCaptureSession *session = nullptr;
};

#endif
