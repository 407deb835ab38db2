/*
 * Copies compass readings into a plain field, written before either signal goes out so that
 * handlers see the new heading.
 */
#include "compassinfo.h"

CompassInfo::CompassInfo(QObject *parent)
    : QObject(parent)
    , sensor(new QCompass(this))
{
    sensor->addFilter(this);
    sensor->start();
}

bool CompassInfo::filter(QCompassReading *reading)
{
    const qreal newAzimuth = reading->azimuth();
    if (newAzimuth != azimuth) {
        azimuth = newAzimuth;
        Q_EMIT azimuthChanged();
    }
    Q_EMIT readingTaken();
    return false;
}
