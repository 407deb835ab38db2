#include "anglefilter_p.h"

#include <cmath>

void AngleFilter::setTimeConstant(qreal seconds)
{
    timeConstant = seconds;
}

void AngleFilter::add(qreal degrees, qreal seconds)
{
    if (!std::isfinite(degrees))
        return;
    if (!primed || !(timeConstant > 0) || !(seconds >= 0)) {
        angle = degrees;
        primed = true;
        return;
    }
    const qreal share = 1 - std::exp(-seconds / timeConstant);
    angle = std::remainder(angle + share * std::remainder(degrees - angle, 360.0), 360.0);
}
