/*
 * Turns sensor signals into announced heading, pitch and roll. The slots for readings feed the
 * angle filters with the arrival time and then call announce(), which compares the public getters
 * with the values last announced and emits only on a difference. The `settling` timer calls
 * announce() too, so a smoothed value goes on changing between readings.
 */
#include "deviceorientation_p.h"

#include "accelerometerinfo.h"
#include "compassinfo.h"
#include "headingsources_p.h"

#include <cmath>

namespace {

// The pace at which a value on its way is announced: about the display's.
constexpr int SettlingMs = 16;
// Close enough to the reading to stop.
constexpr qreal SettledDegrees = 0.001;

// Distance along the circle: 359.5 and 0.25 are 0.75 apart, not 359.25.
qreal apart(qreal a, qreal b)
{
    return std::abs(std::remainder(a - b, 360.0));
}

} // namespace

DeviceOrientation::DeviceOrientation(const CompassInfo *compass, const AccelerometerInfo *accelerometer,
                                     QObject *parent)
    : QObject(parent)
    , compass(compass)
    , accelerometer(accelerometer)
    , sources(new HeadingSources(compass, accelerometer, this))
{
    clock.start();
    connect(compass, &CompassInfo::readingTaken, this, &DeviceOrientation::takeHeading);
    connect(sources, &HeadingSources::headingTaken, this, &DeviceOrientation::takeSourceHeading);
    connect(sources, &HeadingSources::sourceChanged, this, &DeviceOrientation::headingSourceChanged);
    // Connected after headingSourceChanged(), so holders hear of the new source before this slot
    // announces its heading.
    connect(sources, &HeadingSources::sourceChanged, this, &DeviceOrientation::takeSourceHeading);
    connect(sources, &HeadingSources::accuracyChanged, this, &DeviceOrientation::headingAccuracyChanged);
    connect(accelerometer, &AccelerometerInfo::readingTaken, this, &DeviceOrientation::takeTilt);
    settling.setInterval(SettlingMs);
    connect(&settling, &QTimer::timeout, this, &DeviceOrientation::announce);
}

void DeviceOrientation::setSmoothing(qreal seconds)
{
    smoothingSeconds = seconds;
    for (AngleFilter *filter : {&headingFilter, &pitchFilter, &rollFilter})
        filter->setTimeConstant(seconds);
}

qreal DeviceOrientation::heading() const
{
    if (isFused() || !smoothed())
        return latestHeading();
    const qreal h = headingFilter.value(nowMs());
    // The filter answers in [-180, 180], so west comes as -90 and leaves as 270.
    return h < 0 ? h + 360 : h;
}

qreal DeviceOrientation::pitch() const
{
    if (!smoothed())
        return accelerometer ? AccelerometerInfo::pitchOf(accelerometer->gravity()) : 0;
    return pitchFilter.value(nowMs());
}

qreal DeviceOrientation::roll() const
{
    if (!smoothed())
        return accelerometer ? AccelerometerInfo::rollOf(accelerometer->gravity()) : 0;
    return rollFilter.value(nowMs());
}

QString DeviceOrientation::headingSource() const
{
    return sources->source();
}

qreal DeviceOrientation::headingAccuracy() const
{
    return sources->accuracy();
}

bool DeviceOrientation::isFused() const
{
    return sources->source() == QLatin1String("fused");
}

// The heading of the chosen source as it stands, before smoothing; the
// compass's while none is chosen.
qreal DeviceOrientation::latestHeading() const
{
    if (!sources->source().isEmpty())
        return sources->heading();
    return compass ? compass->azimuth() : 0;
}

void DeviceOrientation::takeHeading()
{
    // The compass feeds the filter while it is the source or none is chosen; otherwise its
    // readings would mix with the magnetometer's in the one filter.
    const QString source = sources->source();
    if (!source.isEmpty() && source != QLatin1String("compass"))
        return;
    headingFilter.add(compass->azimuth(), nowMs());
    announce();
}

void DeviceOrientation::takeSourceHeading()
{
    // The compass's heading comes in through takeHeading() instead, and a fused one is read
    // directly by heading().
    if (sources->source() == QLatin1String("magnetometer"))
        headingFilter.add(sources->heading(), nowMs());
    announce();
}

void DeviceOrientation::takeTilt()
{
    pitchFilter.add(AccelerometerInfo::pitchOf(accelerometer->gravity()), nowMs());
    rollFilter.add(AccelerometerInfo::rollOf(accelerometer->gravity()), nowMs());
    announce();
}

void DeviceOrientation::announce()
{
    if (heading() != announcedHeading) {
        announcedHeading = heading();
        Q_EMIT headingChanged();
    }
    if (pitch() != announcedPitch || roll() != announcedRoll) {
        announcedPitch = pitch();
        announcedRoll = roll();
        Q_EMIT tiltChanged();
    }
    // Without smoothing a value needs no timer to reach its reading. A running timer is left
    // alone, as starting it again at each reading would put off its next tick.
    if (!smoothed() || isSettled())
        settling.stop();
    else if (!settling.isActive())
        settling.start();
}

bool DeviceOrientation::isSettled() const
{
    // One instant serves all three filters. Under a fused source the heading filter is not shown,
    // so it must not keep the timer running.
    const qint64 now = nowMs();
    const auto settled = [now](const AngleFilter &filter) {
        return apart(filter.value(now), filter.latestReading()) < SettledDegrees;
    };
    return (isFused() || settled(headingFilter)) && settled(pitchFilter) && settled(rollFilter);
}
