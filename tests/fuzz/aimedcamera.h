#ifndef AIMEDCAMERA_H
#define AIMEDCAMERA_H

#include "skyglasscamera_p.h"

#include <QCompassReading>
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
        QCompassReading reading;
        reading.setAzimuth(heading);
        compass()->filter(&reading);
        SkyglassCameraPrivate::get(this)->position = QGeoPositionInfo(observer, QDateTime::currentDateTime());
    }
};

#endif
