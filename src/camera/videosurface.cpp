#include "videosurface_p.h"

#include "frameobserver.h"

#include <QVideoSurfaceFormat>

VideoSurface::VideoSurface(FrameObserver *observer, QObject *parent)
    : QAbstractVideoSurface(parent)
    , observer(observer)
{
    setError(NoError);
}

QList<QVideoFrame::PixelFormat> VideoSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType) const
{
    // 32-bit RGB first, the frames copied as they are; then what a phone's
    // camera hands over, which GStreamer would otherwise convert on the way.
    // Not Format_BGR32: Qt 5's GStreamer backend gives it the bytes R, G, B,
    // its own conversion reads them as x, R, G, B.
    return {QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32_Premultiplied,
            QVideoFrame::Format_RGB24, QVideoFrame::Format_BGR24, QVideoFrame::Format_NV12,
            QVideoFrame::Format_NV21,  QVideoFrame::Format_YUYV,  QVideoFrame::Format_YUV420P};
}

bool VideoSurface::start(const QVideoSurfaceFormat &format)
{
    // Stopped first, so that a size refused below leaves the surface inactive, not running with
    // the old format.
    if (isActive())
        stop();
    const QSize size = format.frameSize();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (error() != NoError) {
        stop();
        return false;
    }
    return QAbstractVideoSurface::start(format);
}

bool VideoSurface::present(const QVideoFrame &frame)
{
    return observer->updateFrame(frame);
}
