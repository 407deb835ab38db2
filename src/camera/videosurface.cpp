/*
 * Takes frames from the camera backend and passes each to the observer within the same call,
 * returning its answer; start() only decides whether a format is taken.
 */
#include "videosurface.h"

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
    return {QVideoFrame::Format_ARGB32};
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
