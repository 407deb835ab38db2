#include "headingwatch_p.h"

#include <utility>

HeadingWatch::HeadingWatch(std::function<void()> onReading)
    : onReading(std::move(onReading))
{
}

void HeadingWatch::watchAhead(QCompass *sensor, QCompassFilter *filter)
{
    // Filters run in the order they were added, so `filter` is taken off and added again behind
    // this one.
    sensor->removeFilter(filter);
    sensor->addFilter(this);
    sensor->addFilter(filter);
}

bool HeadingWatch::filter(QCompassReading *)
{
    onReading();
    return true;
}
