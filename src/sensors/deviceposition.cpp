#include "deviceposition_p.h"

#include "skyglassqt_p.h"

#include <QGeoPositionInfoSource>

namespace {

constexpr int UpdateIntervalMs = 1000;
// Five update intervals, never less than five seconds: a source left to choose
// its own pace (interval 0), or asked for a fast one, is not pestered.
constexpr int QuietIntervals = 5;
constexpr int ShortestIntervalMs = 1000;

} // namespace

DevicePosition::DevicePosition(QObject *parent)
    : QObject(parent)
    , source(QGeoPositionInfoSource::createDefaultSource(this))
{
    quiet.setSingleShot(true);
    connect(&quiet, &QTimer::timeout, this, &DevicePosition::askForAFix);
}

bool DevicePosition::hasSource() const
{
    return source;
}

QGeoPositionInfo DevicePosition::lastKnown() const
{
    return source ? source->lastKnownPosition(false) : QGeoPositionInfo();
}

void DevicePosition::start()
{
    if (!source)
        return;
    // Qt's geoclue2 source without a system bus emits its error inside
    // setPreferredPositioningMethods(): connected before it.
    SkyglassQt::onPositionLost(source, this, &DevicePosition::lose);
    source->setUpdateInterval(UpdateIntervalMs);
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &DevicePosition::report);
    restartQuietClock();
    source->startUpdates();
}

// Any word from the source resets the quiet clock, so a lost source is asked
// again at the same pace, and answers as soon as its service is back.
void DevicePosition::report(const QGeoPositionInfo &info)
{
    restartQuietClock();
    Q_EMIT updated(info);
}

void DevicePosition::lose()
{
    report(QGeoPositionInfo());
}

int DevicePosition::quietPeriod() const
{
    return QuietIntervals * qMax(source->updateInterval(), ShortestIntervalMs);
}

void DevicePosition::restartQuietClock()
{
    quiet.start(quietPeriod());
}

void DevicePosition::askForAFix()
{
    source->requestUpdate(quietPeriod());
    restartQuietClock();
}
