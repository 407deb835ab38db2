/*
 * Merges compass readings and position updates into one changed() signal, on which the heading and
 * position properties are read again.
 */
#include "devicestatus.h"

#include <QCompassReading>
#include <QGeoPositionInfoSource>

DeviceStatus::DeviceStatus(QObject *parent)
    : QObject(parent)
{
    connect(&m_compass, &QCompass::readingChanged, this, &DeviceStatus::changed);
    m_compass.start();
    // Without a default source, m_position stays invalid: hasFix is false while the heading still
    // works.
    if (QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(this)) {
        m_position = source->lastKnownPosition();
        connect(source, &QGeoPositionInfoSource::positionUpdated, this, &DeviceStatus::positionUpdated);
        source->setUpdateInterval(1000);
        source->startUpdates();
    }
}

qreal DeviceStatus::heading() const
{
    const QCompassReading *reading = m_compass.reading();
    return reading ? reading->azimuth() : 0;
}

void DeviceStatus::positionUpdated(const QGeoPositionInfo &info)
{
    m_position = info;
    Q_EMIT changed();
}
