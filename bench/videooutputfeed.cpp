#include "videooutputfeed.h"

#include "frametally.h"
#include "simulatedstream.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVideoFrame>
#include <QVideoSink>

QObject *VideoOutputFeed::videoOutput() const
{
    return output;
}

void VideoOutputFeed::setVideoOutput(QObject *videoOutput)
{
    auto *item = qobject_cast<QQuickItem *>(videoOutput);
    auto *outputSink = videoOutput ? videoOutput->property("videoSink").value<QVideoSink *>() : nullptr;
    if (output || !item || !outputSink) {
        qWarning("VideoOutputFeed: videoOutput is set once, to a VideoOutput");
        return;
    }
    output = item;
    // VideoOutput (6.4) does not announce windowChanged, and QML sets this
    // property before the item is in its window: looked at once it is.
    QMetaObject::invokeMethod(this, [this] { watchWindow(); }, Qt::QueuedConnection);

    camera = SimulatedStream::camera(this);
    session = new QMediaCaptureSession(this);
    sink = new QVideoSink(this);
    // Queued from the streaming thread to this object's.
    connect(sink, &QVideoSink::videoFrameChanged, this, [outputSink](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        FrameTally::instance().offered();
        outputSink->setVideoFrame(frame);
    });
    session->setCamera(camera);
    session->setVideoSink(sink);
    camera->start();
}

// The stream stops before the sink it runs into goes.
VideoOutputFeed::~VideoOutputFeed()
{
    delete session;
    delete camera;
    delete sink;
}

void VideoOutputFeed::watchWindow()
{
    QQuickWindow *window = output ? output->window() : nullptr;
    if (!window) {
        qWarning("VideoOutputFeed: the VideoOutput is in no window");
        return;
    }
    connect(window, &QQuickWindow::beforeSynchronizing, this, [] { FrameTally::instance().painted(); },
            Qt::DirectConnection);
}
