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
    azimuth = reading->azimuth();
    return false;
}
