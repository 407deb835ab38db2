/*
 * Works out the smoothed angle on demand from the latest reading and its time; querying changes no
 * state.
 */
#include "anglefilter_p.h"

#include <cmath>

void AngleFilter::setTimeConstant(qreal seconds)
{
    timeConstant = seconds;
}

void AngleFilter::add(qreal degrees, qint64 nowMs)
{
    if (!std::isfinite(degrees))
        return;
    from = primed && timeConstant > 0 ? value(nowMs) : degrees;
    reading = degrees;
    readAtMs = nowMs;
    primed = true;
}

qreal AngleFilter::value(qint64 nowMs) const
{
    if (!primed || !(timeConstant > 0))
        return reading;
    const qreal seconds = qMax<qint64>(0, nowMs - readAtMs) / 1000.0;
    const qreal share = 1 - std::exp(-seconds / timeConstant);
    // From 170 to -170 the inner remainder is +20; at share 0.75 the sum 185 wraps to -175.
    return std::remainder(from + share * std::remainder(reading - from, 360.0), 360.0);
}
