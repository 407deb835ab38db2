#ifndef VIDEOSURFACE_P_H
#define VIDEOSURFACE_P_H

#include "skyglassexport_p.h"

#include <QAbstractVideoSurface>

class FrameObserver;

/*!
    The viewfinder surface of a camera: offers 32-bit RGB first, then the YUV
    and 24-bit RGB formats a phone's camera gives, and hands every presented
    frame, unchanged and at once, to its observer.

    The observer is not owned and must outlive the surface: the camera item
    gives it the open device as observer, which deletes the camera, and with it
    the surface, before it goes itself.
*/
class SKYGLASS_TEST_EXPORT VideoSurface : public QAbstractVideoSurface
{
    Q_OBJECT

public:
    VideoSurface(FrameObserver *observer, QObject *parent);

    //! The formats the camera item reads, whatever the handle type, those copied as they are first.
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    //! Restarts an active surface; refuses a frame size that is not positive both ways.
    bool start(const QVideoSurfaceFormat &format) override;
    //! Returns the observer's answer, active or not.
    bool present(const QVideoFrame &frame) override;

private:
    FrameObserver *observer = nullptr;
};

#endif // VIDEOSURFACE_P_H
