#include "headingfusion_p.h"

#include "tiltheading_p.h"

#include <QtMath>

#include <cmath>

namespace {

constexpr qreal ReferenceSeconds = 10.0;
constexpr qreal ShortSeconds = 0.1;
constexpr qreal ResidualSeconds = 1.0;
constexpr qreal StrengthShare = 0.08;     // of the mean strength
constexpr qreal SmallestStrengthStep = 3; // microtesla
constexpr qreal InclinationStep = 4;      // degrees
constexpr float OffsetStep = 1;           // microtesla
constexpr qreal LearnSeconds = 0.05;
constexpr qint64 SettledMs = 1000;
constexpr float LearnStep = 3;            // microtesla
constexpr qint64 ClearMs = 500;
constexpr qint64 NewNormalMs = 10000;
constexpr qreal LargestBias = 5;          // degrees per second
constexpr qreal GyroDriftPerSecond = 0.2; // degrees of accuracy lost per second without a correction
constexpr qreal UncalibratedAccuracy = 15;
constexpr qint64 LongestStepMs = 200;     // a longer gap is not integrated across
constexpr float FastestStepCosine = 0.985f; // cos(10 degrees) from one field reading to the next

qreal wrapped(qreal degrees)
{
    const qreal d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

qreal difference(qreal to, qreal from)
{
    return std::remainder(to - from, 360.0);
}

qreal stepSeconds(qint64 *lastMs, qint64 nowMs)
{
    const qint64 previous = *lastMs;
    *lastMs = nowMs;
    if (previous < 0 || nowMs - previous > LongestStepMs)
        return 0;
    return qMax<qint64>(0, nowMs - previous) / 1000.0;
}

} // namespace

void HeadingFusion::addRate(const QVector3D &degreesPerSecond, qint64 nowMs)
{
    const qreal seconds = stepSeconds(&rateAtMs, nowMs);
    if (!fused || !withGyroscope || up.isNull())
        return;
    fused = wrapped(*fused + (TiltHeading::turnRateOf(up, degreesPerSecond) - bias) * seconds);
}

void HeadingFusion::addField(const QVector3D &microtesla, qint64 nowMs)
{
    const qreal seconds = stepSeconds(&fieldAtMs, nowMs);
    if (up.isNull())
        return;
    const bool calibrated = calibration.isCalibrated(up);
    if (!calibrated || !disturbed)
        learn(microtesla, seconds);
    const QVector3D offset = calibration.offset();
    if (calibrated != wasCalibrated || (offset - usedOffset).length() > OffsetStep) {
        // What the field reads has moved with the offset: the means start afresh.
        wasCalibrated = calibrated;
        usedOffset = offset;
        referenced = false;
        settled = false;
    }
    const QVector3D field = microtesla - offset;
    if (seconds > 0)
        fieldSeconds = seconds;
    if (checkDisturbance(field, seconds, nowMs)) {
        sinceCorrectionMs += qint64(seconds * 1000);
        return;
    }
    const std::optional<qreal> magnetic = TiltHeading::headingOf(up, field);
    if (!magnetic || isMovingFast(field))
        return;
    correct(*magnetic, seconds, nowMs);
}

// The offsets learn from a field smoothed a little and only as it moves: the
// ends of a device held still would otherwise creep outwards with the noise.
void HeadingFusion::learn(const QVector3D &microtesla, qreal seconds)
{
    if (learnt.isNull()) {
        smoothedField = learnt = microtesla;
        calibration.add(microtesla);
        return;
    }
    smoothedField += (microtesla - smoothedField) * float(qMin(1.0, seconds / LearnSeconds));
    if ((smoothedField - learnt).length() < LearnStep)
        return;
    learnt = smoothedField;
    calibration.add(smoothedField);
}

// Readings of two sensors never come at the same instant: while the device
// turns or tilts fast, the field and the gravity taken together describe no
// attitude it had, and the accelerometer reads the hand's motion as well.
bool HeadingFusion::isMovingFast(const QVector3D &field)
{
    const QVector3D f = field.normalized();
    const QVector3D u = up.normalized();
    const bool fast = !previousField.isNull()
        && (QVector3D::dotProduct(f, previousField) < FastestStepCosine
            || QVector3D::dotProduct(u, previousUp) < FastestStepCosine);
    previousField = f;
    previousUp = u;
    return fast;
}

// Once calibrated and settled (within the gate for SettledMs), a magnetic
// heading far from where the gyroscope has carried the heading is a field
// that changed, not a turn: it is left out, for NewNormalMs at most.
bool HeadingFusion::isImplausible(qreal error, qint64 nowMs)
{
    const qreal gate = qMax(InnovationGate, 4 * std::sqrt(residualVariance));
    if (!wasCalibrated) {
        settled = false;
        plausibleSinceMs = -1;
        return false;
    }
    if (std::abs(error) <= gate) {
        implausibleSinceMs = -1;
        if (plausibleSinceMs < 0)
            plausibleSinceMs = nowMs;
        settled = settled || nowMs - plausibleSinceMs >= SettledMs;
        return false;
    }
    plausibleSinceMs = -1;
    if (!settled)
        return false;
    if (implausibleSinceMs < 0)
        implausibleSinceMs = nowMs;
    if (nowMs - implausibleSinceMs < NewNormalMs)
        return true;
    settled = false;
    return false;
}

void HeadingFusion::correct(qreal magnetic, qreal seconds, qint64 nowMs)
{
    sinceCorrectionMs = 0;
    if (!fused || !withGyroscope) {
        const qreal residual = fused ? difference(magnetic, *fused) : 0;
        residualVariance += (residual * residual - residualVariance) * qMin(1.0, seconds / ResidualSeconds);
        fused = magnetic;
        return;
    }
    const qreal error = difference(magnetic, *fused);
    if (isImplausible(error, nowMs))
        return;
    residualVariance += (error * error - residualVariance) * qMin(1.0, seconds / ResidualSeconds);
    const qreal pull = qBound(-MaxSlew * seconds, error * seconds / CorrectionSeconds, MaxSlew * seconds);
    fused = wrapped(*fused + pull);
    bias = qBound(-LargestBias, bias - error * seconds / (CorrectionSeconds * CorrectionSeconds * 4), LargestBias);
}

// Whether the field is to be left out now. The short means of the strength
// and the inclination (a tenth of a second) are compared with the long ones,
// by more than a fixed step and more than five times their own noise.
bool HeadingFusion::checkDisturbance(const QVector3D &field, qreal seconds, qint64 nowMs)
{
    const qreal f = field.length();
    const qreal i = TiltHeading::inclinationOf(up, field);
    if (!referenced) {
        strength = shortStrength = f;
        inclination = shortInclination = i;
        strengthVariance = inclinationVariance = 0;
        referenced = true;
        disturbed = false;
        return false;
    }
    const qreal a = qMin(1.0, seconds / ShortSeconds);
    shortStrength += (f - shortStrength) * a;
    shortInclination += (i - shortInclination) * a;
    const qreal shortShare = a / (2 - a);
    const bool off = wasCalibrated
        && (std::abs(shortStrength - strength)
                > qMax(qMax(SmallestStrengthStep, StrengthShare * strength), 5 * std::sqrt(strengthVariance * shortShare))
            || std::abs(shortInclination - inclination)
                > qMax(InclinationStep, 5 * std::sqrt(inclinationVariance * shortShare)));
    if (off) {
        offAtMs = nowMs;
        if (!disturbed) {
            disturbed = true;
            disturbedAtMs = nowMs;
        } else if (nowMs - disturbedAtMs >= NewNormalMs) {
            referenced = false; // the next reading is the new normal
        }
        return true;
    }
    if (disturbed && nowMs - offAtMs >= ClearMs)
        disturbed = false;
    if (!disturbed) {
        const qreal share = qMin(1.0, seconds / ReferenceSeconds);
        strengthVariance += ((f - strength) * (f - strength) - strengthVariance) * share;
        inclinationVariance += ((i - inclination) * (i - inclination) - inclinationVariance) * share;
        strength += (f - strength) * share;
        inclination += (i - inclination) * share;
    }
    return disturbed;
}

std::optional<qreal> HeadingFusion::heading() const
{
    return fused;
}

qreal HeadingFusion::accuracy() const
{
    if (!fused)
        return qQNaN();
    qreal sigma = std::sqrt(residualVariance);
    // The filter averages the magnetic headings of one time constant.
    if (withGyroscope)
        sigma *= std::sqrt(fieldSeconds / (2 * CorrectionSeconds));
    sigma += GyroDriftPerSecond * sinceCorrectionMs / 1000.0;
    if (!up.isNull() && !calibration.isCalibrated(up))
        sigma = qMax(sigma, UncalibratedAccuracy);
    return sigma;
}
