/*
 * Reports each valid frame and each paint to FrameTally, then leaves the work to QNativeCamera.
 */
#include "benchcamera.h"

#include "frametally.h"

bool BenchCamera::updateFrame(const QVideoFrame &frame)
{
    if (frame.isValid())
        FrameTally::instance().offered();
    return QNativeCamera::updateFrame(frame);
}

void BenchCamera::paint(QPainter *painter)
{
    FrameTally::instance().painted();
    QNativeCamera::paint(painter);
}
