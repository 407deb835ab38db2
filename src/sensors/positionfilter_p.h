#ifndef POSITIONFILTER_P_H
#define POSITIONFILTER_P_H

#include "skyglassexport_p.h"

#include <QGeoPositionInfo>

#include <optional>

/*
 * A Kalman filter of the device's latitude and longitude: each fix counts
 * with its reported horizontal accuracy as its standard deviation, and the
 * estimate's uncertainty grows between fixes by as far as the device can have
 * gone, at the speed it was last seen moving, but never below walking nor
 * above driving speed.
 *
 * A fix farther from the estimate than three standard deviations is held
 * back: one such fix is a jump of the receiver. A second one that agrees with
 * it (within three standard deviations and what a car covers in between) is a
 * real move, and the estimate starts afresh from the two.
 *
 * Fixes without an accuracy, or without a coordinate, pass through unchanged
 * and start the filter afresh.
 */
class SKYGLASS_TEST_EXPORT PositionFilter
{
public:
    static constexpr qreal WalkingSpeed = 1.5; // metres per second
    static constexpr qreal DrivingSpeed = 40;
    static constexpr qreal Gate = 3; // standard deviations

    //! The position to report after \a fix.
    QGeoPositionInfo take(const QGeoPositionInfo &fix);
    void reset();

private:
    struct Estimate {
        QGeoPositionInfo info;
        qreal variance; // square metres
        qreal speed;    // metres per second
    };

    QGeoPositionInfo restart(const QGeoPositionInfo &fix, qreal speed);
    QGeoPositionInfo follow(const QGeoPositionInfo &fix, qreal seconds);
    QGeoPositionInfo hold(const QGeoPositionInfo &fix, qreal distance, qreal gate);
    bool confirmsHeld(const QGeoPositionInfo &fix) const;
    QGeoPositionInfo reported() const;

    std::optional<Estimate> estimate;
    std::optional<QGeoPositionInfo> held;
};

#endif
