#ifndef VIDEOSURFACE_H
#define VIDEOSURFACE_H

#include "skyglass_export.h"

#include <QAbstractVideoSurface>

class FrameObserver;

/*!
    The viewfinder surface of a camera: offers 32-bit ARGB only and hands every
    presented frame, unchanged and at once, to its observer.

    The observer is not owned and must outlive the surface: the camera item
    gives it the open device as observer, which deletes the camera, and with it
    the surface, before it goes itself.
*/
class SKYGLASS_EXPORT VideoSurface : public QAbstractVideoSurface
{
    Q_OBJECT

public:
    VideoSurface(FrameObserver *observer, QObject *parent);

    //! Format_ARGB32, whatever the handle type: its bytes are those of QImage::Format_RGB32.
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    //! Restarts an active surface; refuses a frame size that is not positive both ways.
    bool start(const QVideoSurfaceFormat &format) override;
    //! Returns the observer's answer, active or not.
    bool present(const QVideoFrame &frame) override;

private:
    FrameObserver *observer = nullptr;
};

#endif // VIDEOSURFACE_H
