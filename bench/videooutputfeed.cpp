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
    auto *sink = videoOutput ? videoOutput->property("videoSink").value<QVideoSink *>() : nullptr;
    if (output || !item || !sink) {
        qWarning("VideoOutputFeed: videoOutput is set once, to a VideoOutput");
        return;
    }
    output = item;
    connect(sink, &QVideoSink::videoFrameChanged, this, [](const QVideoFrame &frame) {
        if (frame.isValid())
            FrameTally::instance().offered();
    }, Qt::DirectConnection);
    // VideoOutput (6.4) does not announce windowChanged, and QML sets this
    // property before the item is in its window: looked at once it is.
    QMetaObject::invokeMethod(this, [this] { watchWindow(); }, Qt::QueuedConnection);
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
    // Qt 6.4 gives the VideoOutput's sink the window's graphics once the
    // scene graph is up, and replaces the sink's GStreamer element then,
    // which a stream already running into it may not survive.
    if (window->isSceneGraphInitialized())
        start();
    else
        connect(window, &QQuickWindow::sceneGraphInitialized, this, &VideoOutputFeed::start, Qt::QueuedConnection);
}

void VideoOutputFeed::start()
{
    if (session || !output)
        return;
    camera = SimulatedStream::camera(this);
    session = new QMediaCaptureSession(this);
    session->setCamera(camera);
    session->setVideoOutput(output);
    camera->start();
}

// The session first: it stops the camera's stream into the VideoOutput.
VideoOutputFeed::~VideoOutputFeed()
{
    delete session;
    delete camera;
}
