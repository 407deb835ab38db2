/*
 * Smooths position fixes one at a time. take() blends a fix near the estimate into it, holds back
 * one that lies too far off, and moves to a new place once the next far fix agrees with the held
 * one. The estimate and at most one held fix are all that lasts between calls, so the order of
 * fixes matters.
 */
#include "positionfilter_p.h"

#include "skyglasslogging_p.h"

#include <QDateTime>

#include <cmath>

namespace {

// The pace asked of the source, for fixes without a time.
constexpr qreal UsualIntervalSeconds = 1;

// Metres, from the reported accuracy; negative when the fix has none.
qreal accuracyOf(const QGeoPositionInfo &fix)
{
    if (!fix.coordinate().isValid() || !fix.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        return -1;
    const qreal accuracy = fix.attribute(QGeoPositionInfo::HorizontalAccuracy);
    // Zero counts as an accuracy; NaN, infinity and negative values count as none, since they
    // would spoil the variances.
    return std::isfinite(accuracy) && accuracy >= 0 ? accuracy : -1;
}

qreal secondsBetween(const QGeoPositionInfo &earlier, const QGeoPositionInfo &later)
{
    if (!earlier.timestamp().isValid() || !later.timestamp().isValid())
        return UsualIntervalSeconds;
    // A fix older than the estimate counts as simultaneous: a negative time, once squared, would
    // widen the uncertainty.
    return qMax<qreal>(0, earlier.timestamp().msecsTo(later.timestamp()) / 1000.0);
}

qreal boundedSpeed(qreal metresPerSecond)
{
    return qBound(PositionFilter::WalkingSpeed, metresPerSecond, PositionFilter::DrivingSpeed);
}

qreal square(qreal x)
{
    return x * x;
}

} // namespace

void PositionFilter::reset()
{
    estimate.reset();
    held.reset();
}

QGeoPositionInfo PositionFilter::take(const QGeoPositionInfo &fix)
{
    const qreal accuracy = accuracyOf(fix);
    if (accuracy < 0) {
        reset();
        return fix;
    }
    if (!estimate)
        return restart(fix, WalkingSpeed);

    const qreal seconds = secondsBetween(estimate->info, fix);
    const qreal seen = fix.hasAttribute(QGeoPositionInfo::GroundSpeed)
        ? fix.attribute(QGeoPositionInfo::GroundSpeed) : estimate->speed;
    // With 10 m accuracy on both sides, one second at walking speed gives 100 + 2.25 = 102.25, a
    // gate of about 42.7 m, a gain of about 0.51 and a new accuracy of about 7.1 m.
    const qreal predicted = estimate->variance + square(boundedSpeed(seen) * seconds);
    const QGeoCoordinate from = estimate->info.coordinate();
    const qreal distance = from.distanceTo(fix.coordinate());
    const qreal gate = Gate * std::sqrt(predicted + square(accuracy));
    if (distance > gate) {
        if (confirmsHeld(fix))
            return follow(fix, seconds);
        return hold(fix, distance, gate);
    }

    // Both variances are zero when two exact fixes share a time; the new fix then wins, avoiding 0
    // / 0.
    const qreal gain = predicted + square(accuracy) > 0 ? predicted / (predicted + square(accuracy)) : 1;
    QGeoCoordinate filtered = from.atDistanceAndAzimuth(gain * distance, from.azimuthTo(fix.coordinate()));
    filtered.setAltitude(fix.coordinate().altitude());
    const qreal speed = seconds > 0 ? from.distanceTo(filtered) / seconds : estimate->speed;
    estimate = Estimate{fix, (1 - gain) * predicted, speed};
    estimate->info.setCoordinate(filtered);
    held.reset();
    return reported();
}

QGeoPositionInfo PositionFilter::restart(const QGeoPositionInfo &fix, qreal speed)
{
    estimate = Estimate{fix, square(accuracyOf(fix)), speed};
    held.reset();
    return reported();
}

// Both fixes since the estimate count, each by its accuracy.
QGeoPositionInfo PositionFilter::follow(const QGeoPositionInfo &fix, qreal seconds)
{
    const qreal heldVariance = square(accuracyOf(*held));
    const qreal fixVariance = square(accuracyOf(fix));
    const qreal sum = heldVariance + fixVariance;
    const QGeoCoordinate from = held->coordinate();
    // The less accurate fix pulls less: with 10 m held and 20 m new, the result lies 100 / 500 =
    // 0.2 of the way to the new one, with variance 80.
    const qreal towardsFix = sum > 0 ? heldVariance / sum : 1;
    QGeoCoordinate both = from.atDistanceAndAzimuth(towardsFix * from.distanceTo(fix.coordinate()),
                                                    from.azimuthTo(fix.coordinate()));
    both.setAltitude(fix.coordinate().altitude());
    const qreal speed = seconds > 0 ? estimate->info.coordinate().distanceTo(both) / seconds : estimate->speed;
    estimate = Estimate{fix, sum > 0 ? heldVariance * fixVariance / sum : 0, speed};
    estimate->info.setCoordinate(both);
    held.reset();
    return reported();
}

QGeoPositionInfo PositionFilter::hold(const QGeoPositionInfo &fix, qreal distance, qreal gate)
{
    qCDebug(lcSensors) << "position fix held back:" << distance << "m from the estimate, more than" << gate;
    // The newest far fix replaces an earlier held one. The estimate keeps its old time, so the
    // time allowed for movement keeps growing.
    held = fix;
    return reported();
}

bool PositionFilter::confirmsHeld(const QGeoPositionInfo &fix) const
{
    if (!held)
        return false;
    const qreal spread = square(accuracyOf(*held)) + square(accuracyOf(fix))
        + square(DrivingSpeed * secondsBetween(*held, fix));
    return held->coordinate().distanceTo(fix.coordinate()) <= Gate * std::sqrt(spread);
}

QGeoPositionInfo PositionFilter::reported() const
{
    QGeoPositionInfo info = estimate->info;
    // Callers must have set an estimate; its own uncertainty replaces the receiver's accuracy.
    info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, std::sqrt(estimate->variance));
    return info;
}
