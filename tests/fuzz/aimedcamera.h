#ifndef AIMEDCAMERA_H
#define AIMEDCAMERA_H

#include <skyglasscamera.h>

#include <QDateTime>
#include <QGeoCoordinate>

// The overlay item with its heading and position set by hand. Without an
// event loop the simulated compass and positioning source deliver nothing,
// so what is set here stays until the next aim.
class AimedCamera : public SkyglassCamera
{
public:
    void aim(qreal heading, const QGeoCoordinate &observer)
    {
        compass.azimuth = heading;
        position = QGeoPositionInfo(observer, QDateTime::currentDateTime());
    }
};

#endif
