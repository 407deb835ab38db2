#ifndef BENCHCAMERA_H
#define BENCHCAMERA_H

#include <qnativecamera.h>

// The camera item as an application uses it, telling FrameTally what it shows.
class BenchCamera : public QNativeCamera
{
    Q_OBJECT

public:
    using QNativeCamera::QNativeCamera;

    bool updateFrame(const QVideoFrame &frame) override;
    void paint(QPainter *painter) override;
};

#endif
