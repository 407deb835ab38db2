#include "benchoverlay.h"

#include "accelerometerinfo_p.h"
#include "frametally.h"
#include "skyglasscamera_p.h"

#include <QCompassReading>
#include <QDateTime>

void BenchOverlay::setObserver(const QGeoCoordinate &coordinate, qreal heading)
{
    SkyglassCameraPrivate::get(this)->position = QGeoPositionInfo(coordinate, QDateTime::currentDateTime());
    QCompassReading reading;
    reading.setAzimuth(heading);
    compass()->filter(&reading);
}

void BenchOverlay::setGravity(const QVector3D &gravity)
{
    AccelerometerInfoPrivate::get(accelerometer())->gravity = gravity;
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
