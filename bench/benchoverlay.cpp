/*
 * Writes the observer's position, heading and gravity straight into inherited state, and reports
 * each valid frame and each paint to FrameTally before SkyglassCamera handles it.
 */
#include "benchoverlay.h"

#include "frametally.h"

#include <QDateTime>

void BenchOverlay::setObserver(const QGeoCoordinate &coordinate, qreal heading)
{
    position = QGeoPositionInfo(coordinate, QDateTime::currentDateTime());
    compass.azimuth = heading;
}

void BenchOverlay::setGravity(const QVector3D &gravity)
{
    accelerometer.gravity = gravity;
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
