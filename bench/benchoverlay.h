#ifndef BENCHOVERLAY_H
#define BENCHOVERLAY_H

#include <skyglasscamera.h>

// The overlay item, telling FrameTally what it shows, with its observer
// settable so that a benchmark need not wait for the first fix.
class BenchOverlay : public SkyglassCamera
{
    Q_OBJECT

public:
    using SkyglassCamera::SkyglassCamera;

    void setObserver(const QGeoCoordinate &coordinate, qreal heading);
    void setGravity(const QVector3D &gravity);

    bool updateFrame(const QVideoFrame &frame) override;
    void paint(QPainter *painter) override;
};

#endif
