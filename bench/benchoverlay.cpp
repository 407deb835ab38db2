#include "benchoverlay.h"

#include "frametally.h"

#include <QAccelerometerReading>
#include <QCompassReading>
#include <QDateTime>

void BenchOverlay::setObserver(const QGeoCoordinate &coordinate, qreal heading)
{
    // The fix goes in as the positioning source's would, unfiltered, and the
    // heading is the compass's own: the scene is laid out around both as given.
    setPositionFilter(false);
    setTrueNorth(false);
    QMetaObject::invokeMethod(this, "positionUpdated",
                              Q_ARG(QGeoPositionInfo, QGeoPositionInfo(coordinate, QDateTime::currentDateTime())));
    QCompassReading reading;
    reading.setAzimuth(heading);
    compass()->filter(&reading);
}

void BenchOverlay::setGravity(const QVector3D &gravity)
{
    QAccelerometerReading reading;
    reading.setX(gravity.x());
    reading.setY(gravity.y());
    reading.setZ(gravity.z());
    accelerometer()->filter(&reading);
}

bool BenchOverlay::updateFrame(const QVideoFrame &frame)
{
    if (frame.isValid())
        FrameTally::instance().offered();
    return SkyglassCamera::updateFrame(frame);
}

void BenchOverlay::paint(QPainter *painter)
{
    FrameTally::instance().painted();
    SkyglassCamera::paint(painter);
}
