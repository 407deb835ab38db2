#include "limititem.h"

#include "simulatedstream.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

LimitItem::LimitItem(QQuickItem *parent)
    : QQuickItem(parent)
    , camera(SimulatedStream::camera(this))
{
    setFlag(ItemHasContents);
    // The camera's children, so that they go with it.
    auto *session = new QMediaCaptureSession(camera);
    auto *sink = new QVideoSink(camera);
    session->setCamera(camera);
    session->setVideoSink(sink);
    // Queued from the streaming thread to this item's.
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) { updateFrame(frame); });
    camera->start();
}

LimitItem::~LimitItem()
{
    // The sink announces one last frame as it goes, which must not reach a half-destroyed item.
    delete camera;
}

// The simulated camera's BGRx frames, the bytes of QImage::Format_RGB32.
const uchar *LimitItem::mapRgb32(QVideoFrame *frame, int *bytesPerLine)
{
    const QVideoFrameFormat::PixelFormat format = frame->pixelFormat();
    if (format != QVideoFrameFormat::Format_BGRX8888 && format != QVideoFrameFormat::Format_BGRA8888)
        return nullptr;
    if (!frame->map(QVideoFrame::ReadOnly))
        return nullptr;
    *bytesPerLine = frame->bytesPerLine(0);
    return frame->bits(0);
}
