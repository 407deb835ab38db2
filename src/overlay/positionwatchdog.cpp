#include "positionwatchdog_p.h"

#include <QGeoPositionInfoSource>

namespace {

// Five update intervals, never less than five seconds: a source left to choose
// its own pace (interval 0), or asked for a fast one, is not pestered.
constexpr int QuietIntervals = 5;
constexpr int ShortestIntervalMs = 1000;

} // namespace

PositionWatchdog::PositionWatchdog(QGeoPositionInfoSource *source)
    : QObject(source)
    , source(source)
{
    quiet.setSingleShot(true);
    connect(&quiet, &QTimer::timeout, this, &PositionWatchdog::ask);
    // Any word from the source resets the clock, so a lost source is asked
    // again at the same pace, and answers as soon as its service is back.
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &PositionWatchdog::restart);
    connect(source, &QGeoPositionInfoSource::updateTimeout, this, &PositionWatchdog::restart);
    connect(source, QOverload<QGeoPositionInfoSource::Error>::of(&QGeoPositionInfoSource::error), this,
            &PositionWatchdog::restart);
    restart();
}

int PositionWatchdog::quietPeriod() const
{
    return QuietIntervals * qMax(source->updateInterval(), ShortestIntervalMs);
}

void PositionWatchdog::restart()
{
    quiet.start(quietPeriod());
}

void PositionWatchdog::ask()
{
    source->requestUpdate(quietPeriod());
    restart();
}
