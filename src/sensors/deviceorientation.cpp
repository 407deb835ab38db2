#include "deviceorientation_p.h"

#include "accelerometerinfo.h"
#include "compassinfo.h"

#include <cmath>

DeviceOrientation::DeviceOrientation(const CompassInfo *compass, const AccelerometerInfo *accelerometer,
                                     QObject *parent)
    : QObject(parent)
    , compass(compass)
    , accelerometer(accelerometer)
{
    connect(compass, &CompassInfo::readingTaken, this, &DeviceOrientation::takeHeading);
    connect(accelerometer, &AccelerometerInfo::readingTaken, this, &DeviceOrientation::takeTilt);
}

void DeviceOrientation::setSmoothing(qreal seconds)
{
    smoothingSeconds = seconds;
    for (AngleFilter *filter : {&headingFilter, &pitchFilter, &rollFilter})
        filter->setTimeConstant(seconds);
}

qreal DeviceOrientation::heading() const
{
    if (!smoothed())
        return compass ? compass->azimuth : 0;
    const qreal h = headingFilter.value();
    return h < 0 ? h + 360 : h;
}

qreal DeviceOrientation::pitch() const
{
    if (!smoothed())
        return accelerometer ? AccelerometerInfo::pitchOf(accelerometer->gravity) : 0;
    return pitchFilter.value();
}

qreal DeviceOrientation::roll() const
{
    if (!smoothed())
        return accelerometer ? AccelerometerInfo::rollOf(accelerometer->gravity) : 0;
    return rollFilter.value();
}

qreal DeviceOrientation::rollOnScreen(qreal roll, int screenRotation)
{
    return std::remainder(roll - screenRotation, 360.0);
}

void DeviceOrientation::takeHeading()
{
    headingFilter.add(compass->azimuth, compassClock.since(compass->timestamp));
    if (heading() == announcedHeading)
        return;
    announcedHeading = heading();
    Q_EMIT headingChanged();
}

void DeviceOrientation::takeTilt()
{
    const qreal seconds = accelerometerClock.since(accelerometer->timestamp);
    pitchFilter.add(AccelerometerInfo::pitchOf(accelerometer->gravity), seconds);
    rollFilter.add(AccelerometerInfo::rollOf(accelerometer->gravity), seconds);
    if (pitch() == announcedPitch && roll() == announcedRoll)
        return;
    announcedPitch = pitch();
    announcedRoll = roll();
    Q_EMIT tiltChanged();
}

qreal DeviceOrientation::Clock::since(quint64 timestamp)
{
    if (!arrival.isValid())
        arrival.start();
    const qint64 now = arrival.nsecsElapsed() / 1000;
    qreal seconds = lastArrival < 0 ? 0 : (now - lastArrival) / 1e6;
    if (lastStamp != 0 && timestamp > lastStamp)
        seconds = (timestamp - lastStamp) / 1e6;
    lastStamp = timestamp;
    lastArrival = now;
    return seconds;
}
