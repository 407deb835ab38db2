#ifndef HEADINGFUSION_P_H
#define HEADINGFUSION_P_H

#include "hardironcalibration_p.h"

#include <QVector3D>

#include <optional>

/*
 * The heading of the camera's view from the accelerometer, the magnetometer
 * and, where there is one, the gyroscope: a complementary filter. The
 * gyroscope's turn about the vertical carries the heading from reading to
 * reading (so it does not lag a turn), and each magnetometer reading pulls
 * it towards the tilt-compensated magnetic heading with a time constant of
 * CorrectionSeconds, never faster than MaxSlew; the pull's integral is the
 * gyroscope's bias. Without a gyroscope the heading is the magnetic one.
 *
 * The magnetometer is left out while the field is disturbed: the short means
 * (0.1 s) of its strength or its inclination off their long ones (10 s) by
 * more than a step and more than their noise allows, until it has been back
 * for half a second; a change that lasts 10 s is taken as the new normal. Offsets are learnt by HardIronCalibration, from
 * every reading until it is calibrated and from undisturbed ones after.
 *
 * Times are milliseconds on one monotonic clock, when each reading arrived.
 */
class HeadingFusion
{
public:
    static constexpr qreal CorrectionSeconds = 2.0;
    static constexpr qreal MaxSlew = 10.0; // degrees per second
    static constexpr qreal InnovationGate = 8.0; // degrees

    void setGyroscope(bool present) { withGyroscope = present; }
    void addGravity(const QVector3D &up) { this->up = up; }
    void addRate(const QVector3D &degreesPerSecond, qint64 nowMs);
    void addField(const QVector3D &microtesla, qint64 nowMs);

    // Degrees clockwise from magnetic north, [0, 360); none before the first
    // magnetic heading.
    std::optional<qreal> heading() const;
    // One standard deviation in degrees; NaN while unknown.
    qreal accuracy() const;
    bool isDisturbed() const { return disturbed; }
    void saveCalibration() const { calibration.save(); }

private:
    bool checkDisturbance(const QVector3D &field, qreal seconds, qint64 nowMs);
    void learn(const QVector3D &microtesla, qreal seconds);
    bool isMovingFast(const QVector3D &field);
    bool isImplausible(qreal error, qint64 nowMs);
    void correct(qreal magnetic, qreal seconds, qint64 nowMs);

    bool withGyroscope = false;
    QVector3D up;
    HardIronCalibration calibration;
    bool wasCalibrated = false;
    QVector3D usedOffset;
    QVector3D smoothedField;
    QVector3D learnt;       // the smoothed field the offsets last learnt from
    bool settled = false;   // the magnetic heading has agreed with the fused one for a while
    qint64 plausibleSinceMs = -1;
    qint64 implausibleSinceMs = -1;

    std::optional<qreal> fused;
    qreal bias = 0;           // degrees per second the gyroscope reads off
    qint64 rateAtMs = -1;
    qint64 fieldAtMs = -1;
    qreal residualVariance = 0;
    qint64 sinceCorrectionMs = 0;

    QVector3D previousField; // directions, at the previous field reading
    QVector3D previousUp;
    bool referenced = false;
    qreal strength = 0;        // microtesla, long mean
    qreal inclination = 0;     // degrees, long mean
    qreal strengthVariance = 0;
    qreal inclinationVariance = 0;
    qreal shortStrength = 0;
    qreal shortInclination = 0;
    bool disturbed = false;
    qint64 disturbedAtMs = 0;
    qint64 offAtMs = 0;        // the latest reading off the means
    qreal fieldSeconds = 0.05; // between magnetometer readings
};

#endif
